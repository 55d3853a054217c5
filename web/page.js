// page.js -- the page around the show: checks that the browser can run it,
// loads the show, starts it on the first click or tap (so that sound and
// picture begin together), scales the canvas by whole device pixels at a
// position on the device's pixel grid, turns the page's buttons into the
// show's keys (mute is the show's own key M), starts at the scene the address
// names (?scene=ball), offers fullscreen, the gentle mode (on by itself
// when the system asks for reduced motion) and a volume that is remembered,
// and says when the show has ended or could not run.
// document.body.dataset.state follows: loading, ready, starting, running,
// ended, failed.
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var status = document.getElementById('status');
  var fullscreen = document.getElementById('fullscreen');
  var mute = document.getElementById('mute');
  var gentle = document.getElementById('gentle');
  var volume = document.getElementById('volume');
  var volumeValue = document.getElementById('volumeValue');
  var keyButtons = document.querySelectorAll('button[data-key]');

  // A first touch screen: taps, and the key table folded away (the buttons
  // do what the keys do).
  var touch = (navigator.maxTouchPoints || 0) > 0 ||
              (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);

  function state() { return document.body.dataset.state; }
  function setState(value) { document.body.dataset.state = value; }
  function say(line) { status.textContent = line; }

  function setControls(enabled) {
    for (var i = 0; i < keyButtons.length; ++i) keyButtons[i].disabled = !enabled;
    if (!window.Module.audioContext) mute.disabled = true;  // nothing to mute
  }

  // The scene to begin with: one of the page's scene links, or none.
  var scene = new URLSearchParams(window.location.search).get('scene') || '';
  var sceneLinks = document.querySelectorAll('a[data-scene]');
  var sceneKnown = false;
  for (var s = 0; s < sceneLinks.length; ++s) {
    if (sceneLinks[s].dataset.scene !== scene) continue;
    sceneKnown = true;
    sceneLinks[s].setAttribute('aria-current', 'page');
  }

  function fail(line) {
    setState('failed');
    say(line);
    overlay.textContent = 'Cannot start';
    overlay.disabled = true;
    overlay.hidden = false;
    if (window.Module) setControls(false);
  }

  // The smallest module there is: the magic number and version 1.
  var kEmptyModule = [0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00];
  // One function returning a 128-bit vector: i32.const 0, i8x16.splat, i8x16.popcnt.
  var kSimdModule = kEmptyModule.concat([1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);

  function validates(bytes) {
    try {
      return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function' &&
             WebAssembly.validate(new Uint8Array(bytes));
    } catch (e) {
      return false;
    }
  }

  function missingFeature() {
    if (!validates(kEmptyModule)) return 'This browser cannot run the show: it has no WebAssembly.';
    if (!validates(kSimdModule)) return 'This browser cannot run the show: its WebAssembly has no SIMD.';
    // A canvas of its own: the show's takes its options with its first context.
    var probe = document.createElement('canvas');
    if (!probe.getContext || !probe.getContext('2d')) return 'This browser cannot run the show: it has no canvas drawing.';
    if (typeof Promise !== 'function' || !window.performance || !window.requestAnimationFrame)
      return 'This browser cannot run the show: it is too old.';
    return '';
  }

  // Integer scale in device pixels, so every show pixel is a sharp square of
  // the same size, in the room the layout gives the stage. The canvas keeps
  // its own size in the layout and is scaled by a transform, moved so that
  // its corner lies on a device pixel: a CSS size such as 1024/3 px is
  // rounded by the layout and then painted with some columns a pixel wider.
  var frame = document.getElementById('frame');
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var full = document.fullscreenElement === stage;
    var roomWidth = full ? window.innerWidth : stage.clientWidth;
    var stageTop = stage.getBoundingClientRect().top + window.scrollY;
    var roomHeight = full ? window.innerHeight : window.innerHeight - stageTop - 8;
    var scale = Math.max(1, Math.floor(Math.min(roomWidth * ratio / canvas.width, roomHeight * ratio / canvas.height)));
    var zoom = scale / ratio;
    frame.style.width = (canvas.width * zoom) + 'px';
    frame.style.height = (canvas.height * zoom) + 'px';
    var box = frame.getBoundingClientRect();
    var x = (box.left + window.scrollX) * ratio, y = (box.top + window.scrollY) * ratio;
    canvas.style.transform = 'translate(' + (Math.round(x) - x) / ratio + 'px, ' + (Math.round(y) - y) / ratio + 'px) ' +
                             'scale(' + zoom + ')';
  }

  function openAudio() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context({ sampleRate: 44100 });
    } catch (e) {
      try { return new Context(); } catch (e2) { return null; }
    }
  }

  // Resolves to '' once the context runs, else to the line that says why
  // there is no sound: the browser refused it, or its audio did not start
  // within a second (a machine without a sound device).
  function resumeAudio(audio) {
    return new Promise(function (resolve) {
      var kRefused = 'The browser refused sound: the show runs on silently.';
      var timer = setTimeout(function () {
        resolve('No sound: the browser\'s audio did not start, so the show runs on silently.');
      }, 1000);
      var settle = function (line) { clearTimeout(timer); resolve(line); };
      try {
        audio.resume().then(function () { settle(audio.state === 'running' ? '' : kRefused); },
                            function () { settle(kRefused); });
      } catch (e) {
        settle(kRefused);
      }
    });
  }

  // The volume: 0 dB is the show's own samples, straight to the speakers;
  // above it a gain and a limiter (a compressor with a hard knee at -1 dBFS
  // and a high ratio), so that nothing clips. Remembered between visits.
  var kVolumeKey = 'plovdemo-volume';
  function storedVolume() {
    try {
      var db = Number(window.localStorage.getItem(kVolumeKey));
      return db >= 0 && db <= 24 ? Math.round(db) : 0;
    } catch (e) {
      return 0;  // storage refused: the show's own level
    }
  }
  function setVolume(db) {
    volume.value = String(db);
    volumeValue.textContent = '+' + db + ' dB';
    try { window.localStorage.setItem(kVolumeKey, String(db)); } catch (e) { /* not remembered */ }
    var Module = window.Module, audio = Module && Module.audioContext;
    if (!audio || !Module.audioOutput) return;
    Module.audioOutput.gain.value = Math.pow(10, db / 20);
    Module.audioOutput.disconnect();
    Module.audioOutput.connect(db === 0 ? audio.destination : Module.audioLimiter);
  }
  function openVolume(audio) {
    var Module = window.Module;
    Module.audioOutput = audio.createGain();
    var limiter = Module.audioLimiter = audio.createDynamicsCompressor();
    limiter.threshold.value = -1;
    limiter.knee.value = 0;
    limiter.ratio.value = 20;
    limiter.attack.value = 0.001;
    limiter.release.value = 0.1;
    limiter.connect(audio.destination);
    setVolume(Number(volume.value));
  }
  setVolume(storedVolume());
  volume.addEventListener('input', function () { setVolume(Number(volume.value)); });

  function run(audio) {
    var Module = window.Module;
    Module.audioContext = audio;
    if (audio) openVolume(audio);
    // The warning has been read before the start; the picture takes its room.
    document.getElementById('warning').hidden = true;
    fit();
    setState('running');
    setControls(true);
    canvas.focus();
    var args = sceneKnown ? [scene] : [];
    if (gentle.getAttribute('aria-pressed') === 'true') args.push('--gentle');
    Module.callMain(args);
  }

  function start() {
    if (state() !== 'ready') return;
    setState('starting');
    overlay.hidden = true;
    var audio = openAudio();
    if (!audio) {
      say('No sound: this browser has no Web Audio.');
      run(null);
      return;
    }
    // Made and resumed in the click, so that the browser lets it play; a
    // browser that refuses sound gets the show without it.
    resumeAudio(audio).then(function (silence) {
      if (!silence) {
        run(audio);
        return;
      }
      say(silence);
      try { audio.close(); } catch (e) { /* already closed */ }
      run(null);
    });
  }

  // The show's M turns its sound off and on; the button says which is next.
  function toggleMuted() {
    var muted = mute.getAttribute('aria-pressed') !== 'true';
    mute.setAttribute('aria-pressed', muted ? 'true' : 'false');
    mute.textContent = muted ? 'Unmute' : 'Mute';
  }

  // The gentle mode: chosen before the start, it starts the show with it;
  // while the show runs, the switch is the show's key E.
  function setGentle(on) { gentle.setAttribute('aria-pressed', on ? 'true' : 'false'); }
  setGentle(!!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches));
  gentle.addEventListener('click', function () {
    setGentle(gentle.getAttribute('aria-pressed') !== 'true');
    if (state() !== 'running') return;
    window.Module.sendKey(69);
    if (!touch) canvas.focus();
  });

  var missing = missingFeature();
  if (missing) {
    fail(missing);
    return;
  }

  if (scene && !sceneKnown) say('There is no scene "' + scene + '": the show starts as usual.');

  window.Module = {
    canvas: canvas,
    onRuntimeInitialized: function () {
      setState('ready');
      overlay.textContent = touch ? 'Tap to start' : 'Click to start';
      overlay.disabled = false;
    },
    onShowEnded: function () {
      setState('ended');
      setControls(false);
      say('The show has ended.');
      overlay.textContent = 'The show has ended. Watch again';
      overlay.disabled = false;
      overlay.hidden = false;
    },
    onAbort: function (what) { fail('The show stopped: ' + what); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };

  overlay.addEventListener('click', function () {
    // The show's runtime ends with the show: watching again loads it afresh.
    if (state() === 'ended') window.location.reload();
    else start();
  });
  for (var i = 0; i < keyButtons.length; ++i) {
    keyButtons[i].addEventListener('click', function (event) {
      window.Module.sendKey(Number(event.currentTarget.dataset.key));
      if (!touch) canvas.focus();  // the keyboard goes on driving the show
    });
  }
  mute.addEventListener('click', toggleMuted);

  // Before the show runs, a key does nothing to the page (space would scroll
  // it), except moving between the page's controls and using them.
  window.addEventListener('keydown', function (event) {
    if (state() === 'running' && (event.key === 'm' || event.key === 'M') && !event.ctrlKey && !event.altKey && !event.metaKey)
      toggleMuted();
    if (state() === 'running' && (event.key === 'e' || event.key === 'E') && !event.ctrlKey && !event.altKey && !event.metaKey)
      setGentle(gentle.getAttribute('aria-pressed') !== 'true');
    if (state() === 'running' || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === 'Tab' || /^F[0-9]+$/.test(event.key)) return;
    var control = event.target && event.target.closest && event.target.closest('button, summary, input');
    if (control && (event.key === 'Enter' || event.key === ' ' || control.tagName === 'INPUT')) return;
    event.preventDefault();
  }, true);

  if (touch) document.getElementById('keys').open = false;
  if (document.fullscreenEnabled && stage.requestFullscreen) {
    fullscreen.hidden = false;
    fullscreen.addEventListener('click', function () {
      stage.requestFullscreen().catch(function () { say('The browser refused fullscreen.'); });
    });
  }
  document.addEventListener('fullscreenchange', fit);
  window.addEventListener('resize', fit);
  document.getElementById('switches').addEventListener('toggle', fit);
  document.getElementById('keys').addEventListener('toggle', fit);
  fit();
  setState('loading');

  var script = document.createElement('script');
  script.src = 'plovdemo.js';
  script.onerror = function () { fail('The show could not be loaded (plovdemo.js is missing).'); };
  document.body.appendChild(script);
})();
