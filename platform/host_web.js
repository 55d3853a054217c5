// host_web.js -- the browser side of host_web.cpp, linked in as an Emscripten
// library: the canvas the presents are drawn into, the queue of key presses,
// the pointer over the canvas, the Web Audio loop and the paint wait.
//
// The page hands in, on Module before the show starts:
//   canvas        the <canvas> of the show
//   audioContext  a running AudioContext (made in the click that starts the
//                 show, so that the browser lets it play); none: no sound
//   audioOutput   optional node of that context the sound goes to (the
//                 page's volume); none: the context's destination
//   onShowEnded   called once the show has exited
//   hostWebTest   optional test hook, see below
//
// It gives the page Module.sendKey(code): a key press of virtual-key code
// `code` from the page's own controls, queued like a real one while the show
// runs and no key waits to be read; true if it was queued. A burst of taps so
// leaves the show one key at a time instead of a queue it replays for seconds.
//
// The test hook { keys: [[frame, code], ...], pointer: [x, y], hash } queues
// each key once `frame` frames have been presented, as the headless host's
// script does, and holds the pointer at canvas pixel (x, y). It fills in
// frames: the FNV-1a 64 hash (16 hex digits) of each presented 24-bit bitmap
// (unless hash is false), times: performance.now() at each present,
// startedAt: when the show started, busy: [presents so far, milliseconds] for
// each stretch the show held the thread (between two sleeps or paint waits),
// sounds: { frame, loop, bytes, hash, played } for each sound image started
// (hash of the whole image; played: handed to Web Audio) and { frame, stop:
// true } for each stop, where frame is the count of presents so far, and
// taken: [presents so far, code] for each key the show read, which is where
// the headless host's script would queue it, and pointerRead: the canvas pixel
// the show last read as the pointer.
mergeInto(LibraryManager['library'], {
  $HostWeb__postset: 'HostWeb.init();',
  $HostWeb: {
    OTHER_KEY: 0x70,
    NOWHERE: -32768,
    context: null,
    image: null,
    keys: [],
    pointerX: -32768,
    pointerY: -32768,
    cursorShown: true,
    running: false,
    source: null,
    playing: false,
    frames: 0,
    test: null,
    awake: 0,  // performance.now() when the show last got the thread back
    pendingTestKeys: [],

    init: function() {
      if (typeof window === 'undefined') return;
      window.addEventListener('keydown', function(event) { HostWeb.onKey(event); });
      // A mouse moves the pointer wherever it is; a touch only on the canvas,
      // so that a tap on a button leaves the show's pointer where it was.
      var pointer = function(event) {
        if (event.pointerType === 'mouse' || event.target === Module['canvas']) HostWeb.onPointer(event);
      };
      window.addEventListener('pointermove', pointer);
      window.addEventListener('pointerdown', pointer);
      Module['sendKey'] = function(code) {
        if (!HostWeb.running || HostWeb.keys.length) return false;
        HostWeb.keys.push(code);
        return true;
      };
    },

    // The virtual-key code of a key press: letters whatever the shift state,
    // digits (a shifted digit key too), space and Escape; every other key one
    // code that maps to no character.
    keyCode: function(event) {
      var key = event.key;
      if (typeof key === 'string' && /^[A-Za-z0-9 ]$/.test(key)) return key.toUpperCase().charCodeAt(0);
      if (key === 'Escape' || key === 'Esc') return 27;
      var digit = /^Digit([0-9])$/.exec(event.code || '');
      if (digit) return 48 + Number(digit[1]);
      return HostWeb.OTHER_KEY;
    },

    onKey: function(event) {
      if (!HostWeb.running || event.ctrlKey || event.altKey || event.metaKey) return;
      var code = HostWeb.keyCode(event);
      HostWeb.keys.push(code);
      // Space would scroll the page; the keys the show reads are its own.
      if (code !== HostWeb.OTHER_KEY) event.preventDefault();
    },

    onPointer: function(event) {
      var canvas = Module['canvas'];
      if (!canvas) return;
      var box = canvas.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) return;
      HostWeb.pointerX = Math.floor((event.clientX - box.left) * canvas.width / box.width);
      HostWeb.pointerY = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    },

    start: function() {
      if (HostWeb.running) return;
      HostWeb.running = true;
      var test = Module['hostWebTest'];
      if (test) {
        HostWeb.test = test;
        test.frames = [];
        test.busy = [];
        HostWeb.awake = performance.now();
        test.times = [];
        test.sounds = [];
        test.taken = [];
        test.startedAt = performance.now();
        HostWeb.pendingTestKeys = (test.keys || []).slice();
        HostWeb.deliverTestKeys();
      }
    },

    // Scripted keys whose frame has been reached enter the queue, in the order given.
    deliverTestKeys: function() {
      var due = [];
      HostWeb.pendingTestKeys = HostWeb.pendingTestKeys.filter(function(entry) {
        if (entry[0] <= HostWeb.frames) { due.push(entry[1]); return false; }
        return true;
      });
      for (var i = 0; i < due.length; ++i) HostWeb.keys.push(due[i]);
    },

    // FNV-1a 64 over HEAPU8[from, from + bytes), in two 32-bit halves.
    hash: function(from, bytes) {
      var lo = 0x84222325, hi = 0xCBF29CE4;
      var heap = HEAPU8;
      for (var i = from, end = from + bytes; i < end; ++i) {
        lo = (lo ^ heap[i]) >>> 0;
        // times 2^40 + 0x1B3
        var low = lo * 0x1B3;
        var carry = Math.floor(low / 4294967296);
        hi = (Math.imul(hi, 0x1B3) + carry + (lo << 8)) >>> 0;
        lo = low >>> 0;
      }
      return ('0000000' + hi.toString(16)).slice(-8) + ('0000000' + lo.toString(16)).slice(-8);
    },
  },

  hostweb_setCanvasSize__deps: ['$HostWeb'],
  hostweb_setCanvasSize: function(width, height) {
    HostWeb.start();
    var canvas = Module['canvas'];
    if (!canvas) return;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    HostWeb.context = canvas.getContext('2d', { alpha: false });
    HostWeb.image = null;
  },

  hostweb_present__deps: ['$HostWeb'],
  hostweb_present: function(rgba, width, height, bits) {
    var H = HostWeb;
    if (H.context) {
      // The image is a view of the show's own pixels, made again only when
      // they move or the memory grows (which replaces its buffer): no copy.
      var data = H.image && H.image.data;
      if (!data || data.buffer !== HEAPU8.buffer || data.byteOffset !== rgba || H.image.width !== width || H.image.height !== height)
        H.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      H.context.putImageData(H.image, 0, 0);
    }
    H.frames += 1;
    if (H.test) {
      H.test.times.push(performance.now());
      H.test.frames.push(bits ? H.hash(bits, width * height * 3) : '');
      H.deliverTestKeys();
    }
  },

  hostweb_wantsBitmap__deps: ['$HostWeb'],
  hostweb_wantsBitmap: function() { return HostWeb.test && HostWeb.test.hash !== false ? 1 : 0; },

  hostweb_nextKey__deps: ['$HostWeb'],
  hostweb_nextKey: function() {
    var H = HostWeb;
    if (!H.keys.length) return -1;
    var code = H.keys.shift();
    if (H.test) H.test.taken.push([H.frames, code]);
    return code;
  },

  hostweb_pointer__deps: ['$HostWeb'],
  hostweb_pointer: function(x, y) {
    var H = HostWeb;
    var held = H.test && H.test.pointer;
    HEAP32[x >> 2] = held ? held[0] : H.pointerX;
    HEAP32[y >> 2] = held ? held[1] : H.pointerY;
    if (H.test) H.test.pointerRead = [HEAP32[x >> 2], HEAP32[y >> 2]];
  },

  hostweb_showCursor__deps: ['$HostWeb'],
  // The show draws its own pointer, and the page never shows the browser's
  // over the canvas: nothing to do.
  hostweb_showCursor: function(shown) {},

  hostweb_playSound__deps: ['$HostWeb', 'hostweb_stopSound'],
  hostweb_playSound: function(image, bytes, samples, count, loop) {
    var H = HostWeb;
    var audio = Module['audioContext'];
    if (H.test)
      H.test.sounds.push({ frame: H.frames, loop: !!loop, bytes: bytes, hash: H.hash(image, bytes), played: !!audio });
    if (!audio || count <= 0) return 0;
    if (H.source) {
      H.source.onended = null;
      H.source.stop();
      H.source.disconnect();
      H.source = null;
    }
    var buffer = audio.createBuffer(1, count, 44100);
    var data = buffer.getChannelData(0);
    for (var i = 0; i < count; ++i) {
      var at = samples + 2 * i;
      data[i] = ((HEAPU8[at] | HEAPU8[at + 1] << 8) << 16 >> 16) / 32768;
    }
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    source.connect(Module['audioOutput'] || audio.destination);
    source.onended = function() { if (H.source === source) H.playing = false; };
    source.start();
    H.source = source;
    H.playing = true;
    return 1;
  },

  hostweb_stopSound__deps: ['$HostWeb'],
  hostweb_stopSound: function() {
    var H = HostWeb;
    if (H.test) H.test.sounds.push({ frame: H.frames, stop: true });
    H.playing = false;
    if (!H.source) return;
    H.source.onended = null;
    H.source.stop();
    H.source.disconnect();
    H.source = null;
  },

  hostweb_soundPlaying__deps: ['$HostWeb'],
  hostweb_soundPlaying: function() { return HostWeb.playing ? 1 : 0; },

  // Resumes after the next paint: a frame drawn in the animation callback
  // reaches the screen before a task queued from it runs. A hidden page is
  // seen by no one: the show waits there, as a pause does, until the page is
  // shown again (the looping music plays on in Web Audio).
  hostweb_waitForPaint__deps: ['$HostWeb'],
  hostweb_waitForPaint: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var painted = function() { requestAnimationFrame(function() { setTimeout(wakeUp, 0); }); };
      if (!document.hidden) { painted(); return; }
      var shown = function() {
        if (document.hidden) return;
        document.removeEventListener('visibilitychange', shown);
        painted();
      };
      document.addEventListener('visibilitychange', shown);
    });
  },

  hostweb_hidden: function() { return typeof document !== 'undefined' && document.hidden ? 1 : 0; },

  hostweb_wait__deps: ['$HostWeb'],
  hostweb_wait: function(waiting) {
    var H = HostWeb;
    if (!H.test) return;
    if (waiting) H.test.busy.push([H.frames, performance.now() - H.awake]);
    else H.awake = performance.now();
  },

  hostweb_ended__deps: ['$HostWeb'],
  hostweb_ended: function() {
    HostWeb.running = false;
    HostWeb.keys = [];
    if (Module['onShowEnded']) Module['onShowEnded']();
  },
});
