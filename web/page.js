// page.js -- the page around the show: checks that the browser can run it,
// loads the show, starts it on the first click (so that sound and picture
// begin together), scales the canvas by whole device pixels, offers
// fullscreen, and says when the show has ended or could not run.
// document.body.dataset.state follows: loading, ready, running, ended, failed.
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var status = document.getElementById('status');
  var fullscreen = document.getElementById('fullscreen');

  function setState(state) { document.body.dataset.state = state; }
  function say(line) { status.textContent = line; }

  function fail(line) {
    setState('failed');
    say(line);
    overlay.textContent = 'Cannot start';
    overlay.disabled = true;
    overlay.hidden = false;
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
    if (!canvas.getContext || !canvas.getContext('2d')) return 'This browser cannot run the show: it has no canvas drawing.';
    if (typeof Promise !== 'function' || !window.performance || !window.requestAnimationFrame)
      return 'This browser cannot run the show: it is too old.';
    return '';
  }

  // Integer scale in device pixels, so every show pixel is a sharp square.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var full = document.fullscreenElement === stage;
    var roomWidth = full ? window.innerWidth : window.innerWidth - 32;
    var roomHeight = full ? window.innerHeight : window.innerHeight - 90;
    var scale = Math.max(1, Math.floor(Math.min(roomWidth * ratio / canvas.width, roomHeight * ratio / canvas.height)));
    canvas.style.width = (canvas.width * scale / ratio) + 'px';
    canvas.style.height = (canvas.height * scale / ratio) + 'px';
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

  function start() {
    if (document.body.dataset.state !== 'ready') return;
    var audio = openAudio();
    if (audio) audio.resume();
    else say('No sound: this browser has no Web Audio.');
    window.Module.audioContext = audio;
    overlay.hidden = true;
    setState('running');
    canvas.focus();
    window.Module.callMain([]);
  }

  var missing = missingFeature();
  if (missing) {
    fail(missing);
    return;
  }

  window.Module = {
    canvas: canvas,
    onRuntimeInitialized: function () {
      setState('ready');
      overlay.textContent = 'Click to start';
      overlay.disabled = false;
    },
    onShowEnded: function () {
      setState('ended');
      say('The show has ended. Reload the page to watch it again.');
      overlay.textContent = 'The show has ended';
      overlay.disabled = true;
      overlay.hidden = false;
    },
    onAbort: function (what) { fail('The show stopped: ' + what); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };

  overlay.addEventListener('click', start);
  if (document.fullscreenEnabled && stage.requestFullscreen) {
    fullscreen.hidden = false;
    fullscreen.addEventListener('click', function () {
      stage.requestFullscreen().catch(function () { say('The browser refused fullscreen.'); });
    });
  }
  document.addEventListener('fullscreenchange', fit);
  window.addEventListener('resize', fit);
  fit();
  setState('loading');

  var script = document.createElement('script');
  script.src = 'plovdemo.js';
  script.onerror = function () { fail('The show could not be loaded (plovdemo.js is missing).'); };
  document.body.appendChild(script);
})();
