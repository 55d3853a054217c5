// page.js -- the page around the show: checks that the browser can run it,
// loads the show, starts it on the first click or tap (so that sound and
// picture begin together), scales the canvas by whole device pixels at a
// position on the device's pixel grid, turns the page's buttons into the
// show's keys (mute is the show's own key M), starts at the scene the address
// names (?scene=ball), offers fullscreen and sharing, the gentle mode (on by
// itself when the system asks for reduced motion) and a volume that is
// remembered, keeps itself for use without the network (sw.js), and says
// when the show has ended or could not run.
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
  function say(line) {
    status.textContent = line;
    if (frame) fit();  // a longer line takes room from the picture
  }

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
  // the same size, the largest that leaves the controls in view: beside the
  // picture (held sideways) they keep their least width, under it (upright)
  // their height. The canvas keeps its own size in the layout and is scaled
  // by a transform, moved so that its corner lies on a device pixel: a CSS
  // size such as 1024/3 px is rounded by the layout and then painted with
  // some columns a pixel wider.
  var frame = document.getElementById('frame');
  var main = document.querySelector('main');
  var side = document.getElementById('side');
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var full = document.fullscreenElement === stage;
    var roomWidth = window.innerWidth, roomHeight = window.innerHeight;
    if (!full) {
      var css = getComputedStyle(main);
      var px = function (value) { return parseFloat(value) || 0; };
      var beside = side.getBoundingClientRect().left > stage.getBoundingClientRect().left + 1;
      var stageTop = stage.getBoundingClientRect().top + window.scrollY;
      roomWidth = main.clientWidth - px(css.paddingLeft) - px(css.paddingRight);
      roomHeight = window.innerHeight - stageTop - px(css.paddingBottom);
      if (beside) roomWidth -= px(css.columnGap) + px(getComputedStyle(side).minWidth);
      else roomHeight -= px(css.rowGap) + side.getBoundingClientRect().height;
    }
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

  var kRefused = 'The browser refused sound: the show runs on silently.';

  // Resolves to '' once the context runs, else to the line that says why
  // there is no sound: the browser refused it, or its audio did not start
  // within a second (a machine without a sound device).
  function resumeAudio(audio) {
    return new Promise(function (resolve) {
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

  function runSilently(line, audio) {
    say(line);
    if (audio) {
      try { audio.close(); } catch (e) { /* already closed */ }
    }
    mute.textContent = 'No sound';
    run(null);
  }

  function start() {
    if (state() !== 'ready') return;
    setState('starting');
    overlay.hidden = true;
    var audio = openAudio();
    if (!audio) {
      runSilently('No sound: this browser has no Web Audio.', null);
      return;
    }
    // Made and resumed in the click, so that the browser lets it play; a
    // browser that refuses sound gets the show without it. Started without
    // the visitor's gesture (the start came from a script), a suspended
    // context is refused for sure, and the browser would only make the show
    // wait: it starts at once.
    var activation = navigator.userActivation;
    if (audio.state !== 'running' && activation && !activation.isActive) {
      runSilently(kRefused, audio);
      return;
    }
    resumeAudio(audio).then(function (silence) {
      if (silence) runSilently(silence, audio);
      else run(audio);
    });
  }

  // The show's M turns its sound off and on; the button says which is next.
  function toggleMuted() {
    if (mute.disabled) return;  // no sound to turn off: the button stays as it is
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

  if (scene && !sceneKnown) {
    var named = scene.length > 40 ? scene.slice(0, 40) + '\u2026' : scene;  // an address can be any length
    say('There is no scene "' + named + '": the show starts as usual.');
  }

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
  // A button sends its key at most once a painted frame, and only once the
  // show has read the one before (Module.sendKey): a burst of taps is a few
  // presses, not a queue. The keyboard's own repeats go to the show as they come.
  var pressedThisFrame = false;
  for (var i = 0; i < keyButtons.length; ++i) {
    keyButtons[i].addEventListener('click', function (event) {
      var button = event.currentTarget;
      if (!touch) canvas.focus();  // the keyboard goes on driving the show
      if (pressedThisFrame || !window.Module.sendKey(Number(button.dataset.key))) return;
      pressedThisFrame = true;
      requestAnimationFrame(function () { pressedThisFrame = false; });
      if (button === mute) toggleMuted();
    });
  }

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
  // In the layout from the start, gone before the page is shown where there is no fullscreen.
  if (!document.fullscreenEnabled || !stage.requestFullscreen) {
    fullscreen.hidden = true;
  } else {
    fullscreen.addEventListener('click', function () {
      stage.requestFullscreen().catch(function () { say('The browser refused fullscreen.'); });
    });
  }
  // Share where the browser can (a phone's share sheet), else copy the
  // address; neither: no button.
  var share = document.getElementById('share');
  if (navigator.share) {
    share.textContent = 'Share';
    share.addEventListener('click', function () {
      navigator.share({ title: document.title, url: window.location.href }).catch(function () { /* dismissed */ });
    });
  } else if (navigator.clipboard && navigator.clipboard.writeText) {
    share.addEventListener('click', function () {
      navigator.clipboard.writeText(window.location.href).then(function () { say('The link is copied.'); },
                                                              function () { say('The browser refused to copy the link.'); });
    });
  } else {
    share.hidden = true;
  }
  // After one visit the page opens and runs without the network (sw.js).
  if (navigator.serviceWorker && window.isSecureContext)
    navigator.serviceWorker.register('sw.js').catch(function () { /* the page works without */ });
  document.addEventListener('fullscreenchange', fit);
  window.addEventListener('resize', fit);
  // A scroll bar that comes or goes moves the picture without a resize.
  if (window.ResizeObserver) {
    var laidWidth = 0;
    new ResizeObserver(function () {
      if (main.clientWidth === laidWidth) return;
      laidWidth = main.clientWidth;
      fit();
    }).observe(main);
  }
  document.getElementById('switches').addEventListener('toggle', fit);
  document.getElementById('keys').addEventListener('toggle', fit);
  fit();
  setState('loading');

  var script = document.createElement('script');
  script.src = 'plovdemo.js';
  script.onerror = function () { fail('The show could not be loaded (plovdemo.js is missing).'); };
  document.body.appendChild(script);
})();
