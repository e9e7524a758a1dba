// The page's side of the browser backend, linked into the game's JavaScript as an
// emscripten library: the canvas, the browser's full screen, the DOM's key and mouse
// events, and the WebAudio output that plays what the mixer gives it. The C++ side is
// in web_*.cpp; web_internal.h says what each operation does and who calls it.

var PlkWebPage = {
  $PLK: {
    canvas: null,          // the game's canvas: its window on the page
    context: null,         // its 2D context, opaque
    staging: null,         // a canvas of the frame buffer's own size, scaled from
    stagingContext: null,
    borderless: false,     // the game's window is the full-screen one
    fullscreenExit: false, // the browser left full screen by itself since the last snapshot
    pointerX: -1,          // the pointer over the canvas, in canvas pixels; -1 outside
    pointerY: -1,
    listening: false,
    listeners: [],         // [target, type, handler] of every listener added

    // The sound output.
    audio: null,           // the AudioContext, made at the page's first user activation
    output: null,          // the AudioWorkletNode that plays the stream, once loaded
    rate: 44100,           // the stream's rate, Hz; the context runs at it where it can
    ratio: 1,              // stream frames per context frame
    posted: 0,             // stream frames handed to the output
    runsStarted: 0,        // runs since the output opened: each after the first is a wait
    runs: [],              // runs of stream frames the output played back to back:
                           // {frame, played, frames}: context frame, stream frame, length
                           // (Infinity while the run goes on)
    hiddenSuspend: false,  // the page suspended the context while it was hidden

    // Usage of each KeyboardEvent.code: the USB HID usages, which the DOM's codes are named for.
    usages: {
      KeyA: 4, KeyB: 5, KeyC: 6, KeyD: 7, KeyE: 8, KeyF: 9, KeyG: 10, KeyH: 11, KeyI: 12,
      KeyJ: 13, KeyK: 14, KeyL: 15, KeyM: 16, KeyN: 17, KeyO: 18, KeyP: 19, KeyQ: 20,
      KeyR: 21, KeyS: 22, KeyT: 23, KeyU: 24, KeyV: 25, KeyW: 26, KeyX: 27, KeyY: 28,
      KeyZ: 29, Digit1: 30, Digit2: 31, Digit3: 32, Digit4: 33, Digit5: 34, Digit6: 35,
      Digit7: 36, Digit8: 37, Digit9: 38, Digit0: 39, Enter: 40, Escape: 41, Backspace: 42,
      Tab: 43, Space: 44, Minus: 45, Equal: 46, BracketLeft: 47, BracketRight: 48,
      Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54, Period: 55,
      Slash: 56, CapsLock: 57, F1: 58, F2: 59, F3: 60, F4: 61, F5: 62, F6: 63, F7: 64,
      F8: 65, F9: 66, F10: 67, F11: 68, F12: 69, PrintScreen: 70, ScrollLock: 71,
      Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
      ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83,
      NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87,
      NumpadEnter: 88, Numpad1: 89, Numpad2: 90, Numpad3: 91, Numpad4: 92, Numpad5: 93,
      Numpad6: 94, Numpad7: 95, Numpad8: 96, Numpad9: 97, Numpad0: 98, NumpadDecimal: 99,
      IntlBackslash: 100, ContextMenu: 101, Power: 102, NumpadEqual: 103, F13: 104,
      F14: 105, F15: 106, AudioVolumeMute: 127, AudioVolumeUp: 128, AudioVolumeDown: 129,
      NumpadComma: 133, IntlRo: 135, KanaMode: 136, IntlYen: 137, Convert: 138,
      NonConvert: 139, Lang1: 144, Lang2: 145, ControlLeft: 224, ShiftLeft: 225,
      AltLeft: 226, MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230,
      MetaRight: 231, MediaTrackNext: 258, MediaTrackPrevious: 259, MediaStop: 260,
      MediaPlayPause: 261, MediaSelect: 263, LaunchMail: 265, LaunchApp2: 266,
      LaunchApp1: 267, BrowserSearch: 268, BrowserHome: 269, BrowserBack: 270,
      BrowserForward: 271, BrowserStop: 272, BrowserRefresh: 273, BrowserFavorites: 274,
      Sleep: 282,
    },
    // The keys that start a game (with the mouse buttons); they alone do not let sound play.
    startKeys: { ControlLeft: 1, ControlRight: 1, ShiftLeft: 1, ShiftRight: 1 },
    // Keys whose browser action (scrolling, moving the focus) would fight the game.
    keptFromBrowser: { Space: 1, ArrowUp: 1, ArrowDown: 1, ArrowLeft: 1, ArrowRight: 1 },

    page: function(id) { return document.getElementById(id); },
    inFullscreen: function() { return !!(document.fullscreenElement || document.webkitFullscreenElement); },
    fullscreenTarget: function() { return PLK.page('plk-game') || PLK.canvas; },

    // The browser lets a page play sound once the player has clicked or typed on it;
    // Ctrl and Shift alone do not count. Where the browser cannot say, it counts as given.
    soundAllowed: function() {
      if (PLK.audio && PLK.audio.state === 'running') return true;
      var activation = navigator.userActivation;
      return !activation || activation.hasBeenActive;
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      PLK.listeners.push([target, type, handler, options]);
    },

    // The canvas pixel under a mouse event, or null off the canvas.
    canvasPoint: function(event) {
      var rect = PLK.canvas.getBoundingClientRect();
      if (rect.width <= 0 || rect.height <= 0) return null;
      var x = Math.floor((event.clientX - rect.left) * PLK.canvas.width / rect.width);
      var y = Math.floor((event.clientY - rect.top) * PLK.canvas.height / rect.height);
      if (x < 0 || y < 0 || x >= PLK.canvas.width || y >= PLK.canvas.height) return null;
      return [x, y];
    },

    // The hint keeps its room when it goes: the button below must not move under a click.
    showSoundHint: function(show) {
      var hint = PLK.page('plk-sound-hint');
      if (hint) hint.style.visibility = show ? 'visible' : 'hidden';
    },

    onKey: function(event) {
      var down = event.type === 'keydown';
      if (down && event.repeat) return;
      var usage = PLK.usages[event.code];
      if (down) PLK.startSound();
      // Before the browser lets sound play, a press of Ctrl or Shift would start a
      // silent game: it waits until the player has clicked, and the page says so.
      if (down && PLK.startKeys[event.code] && !PLK.soundAllowed()) {
        PLK.showSoundHint(true);
        return;
      }
      if (usage !== undefined) _plkWebKeyEvent(usage, down ? 1 : 0);
      if (PLK.keptFromBrowser[event.code] || (event.code === 'Enter' && event.altKey)) event.preventDefault();
    },

    onMouseMove: function(event) {
      var point = PLK.canvasPoint(event);
      PLK.pointerX = point ? point[0] : -1;
      PLK.pointerY = point ? point[1] : -1;
    },

    onMouseButton: function(event) {
      var button = event.button === 0 ? 1 : event.button === 2 ? 2 : 0;
      if (event.type === 'mousedown') {
        PLK.startSound();
        PLK.onMouseMove(event);
        // Only a press over the canvas is the game's; a release anywhere ends it.
        if (button === 0 || event.target !== PLK.canvas || PLK.pointerX < 0) return;
        event.preventDefault();
      }
      if (button !== 0) _plkWebMouseButton(button, event.type === 'mousedown' ? 1 : 0);
    },

    onFullscreenChange: function() {
      if (!PLK.inFullscreen() && PLK.borderless) PLK.fullscreenExit = true;
    },

    onVisibility: function() {
      // A hidden page draws no frames and so feeds no sound: the song waits, whole.
      var audio = PLK.audio;
      if (!audio) return;
      if (document.hidden && audio.state === 'running') {
        PLK.hiddenSuspend = true;
        audio.suspend();
      } else if (!document.hidden && PLK.hiddenSuspend) {
        PLK.hiddenSuspend = false;
        audio.resume();
      }
    },

    // Makes the AudioContext once the page may play sound, and resumes it.
    startSound: function() {
      if (!PLK.soundAllowed() || document.hidden) return;
      PLK.showSoundHint(false);
      if (PLK.audio) {
        if (PLK.audio.state === 'suspended') PLK.audio.resume();
        return;
      }
      var Context = window.AudioContext || window.webkitAudioContext;
      var audio;
      try {
        audio = new Context({ sampleRate: PLK.rate, latencyHint: 'interactive' });
      } catch (e) {
        audio = new Context({ latencyHint: 'interactive' });  // the output resamples
      }
      PLK.audio = audio;
      PLK.ratio = PLK.rate / audio.sampleRate;
      audio.audioWorklet.addModule(PLK.workletAddress()).then(function() {
        if (PLK.audio !== audio) return;
        var node = new AudioWorkletNode(audio, 'plk-output', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
          processorOptions: { ratio: PLK.ratio },
        });
        node.port.onmessage = function(message) { PLK.onRun(message.data); };
        node.connect(audio.destination);
        PLK.output = node;
      }).catch(function(e) { err('plinkaroo: the sound output did not load: ' + e); });
    },

    workletAddress: function() {
      return (Module['locateFile'] ? Module['locateFile']('plk_output_worklet.js', '') : 'plk_output_worklet.js');
    },

    // The output's word on a run: started at context frame `frame` with stream frame
    // `played`, or ended there.
    onRun: function(run) {
      var runs = PLK.runs;
      if (run.start) {
        ++PLK.runsStarted;
        runs.push({ frame: run.frame, played: run.played, frames: Infinity });
        if (runs.length > 16) runs.shift();
      } else if (runs.length) {
        var last = runs[runs.length - 1];
        last.frames = run.frame - last.frame;
      }
    },

    // The stream frame the output has played by context frame `frame`.
    streamAt: function(frame) {
      var runs = PLK.runs;
      for (var i = runs.length - 1; i >= 0; --i) {
        var run = runs[i];
        if (run.frame > frame) continue;
        return run.played + Math.min(frame - run.frame, run.frames) * PLK.ratio;
      }
      return runs.length ? runs[0].played : 0;
    },
  },

  plkWebInitDisplay__deps: ['$PLK'],
  plkWebInitDisplay: function() {
    var canvas = document.getElementById('plk-canvas');
    if (!canvas || !canvas.getContext) return 0;
    var context = canvas.getContext('2d', { alpha: false });
    if (!context) return 0;
    PLK.canvas = canvas;
    PLK.context = context;
    PLK.staging = document.createElement('canvas');
    PLK.stagingContext = PLK.staging.getContext('2d');
    return 1;
  },

  plkWebEnded: function() {
    if (Module['onEnded']) Module['onEnded']();
  },

  plkWebOpenScreen__deps: ['$PLK'],
  plkWebOpenScreen: function(width, height) {
    if (!PLK.canvas) return 0;
    PLK.canvas.width = width;
    PLK.canvas.height = height;
    return 1;
  },

  plkWebPresent__deps: ['$PLK'],
  plkWebPresent: function(clear, pixels, spriteWidth, spriteHeight, x, y, width, height) {
    var context = PLK.context;
    if (!context) return;
    context.fillStyle = 'rgb(' + (clear & 255) + ',' + ((clear >> 8) & 255) + ',' + ((clear >> 16) & 255) + ')';
    context.fillRect(0, 0, PLK.canvas.width, PLK.canvas.height);
    if (pixels && width > 0 && height > 0) {
      var staging = PLK.staging;
      if (staging.width !== spriteWidth || staging.height !== spriteHeight) {
        staging.width = spriteWidth;
        staging.height = spriteHeight;
      }
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, spriteWidth * spriteHeight * 4);
      PLK.stagingContext.putImageData(new ImageData(bytes, spriteWidth, spriteHeight), 0, 0);
      context.imageSmoothingEnabled = false;
      context.drawImage(staging, x, y, width, height);
    }
    // Whoever watches the frames (the tests) sees each one as it is presented.
    if (Module['onPresent']) Module['onPresent'](PLK.canvas);
  },

  plkWebAwaitFrame__deps: ['$callUserCallback'],
  plkWebAwaitFrame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      // The game's exit() inside the frame ends the program as it would in main.
      requestAnimationFrame(function() { callUserCallback(wakeUp); });
    });
  },

  plkWebOpenWindow__deps: ['$PLK'],
  plkWebOpenWindow: function(width, height, borderless, title) {
    document.title = UTF8ToString(title);
    PLK.borderless = !!borderless;
    PLK.fullscreenExit = false;
    var game = PLK.page('plk-game');
    if (game) game.classList.toggle('plk-fullscreen', PLK.borderless);
    var canvas = PLK.canvas;
    if (!PLK.borderless) {
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      if (PLK.inFullscreen()) document.exitFullscreen().catch(function() {});
      return;
    }
    canvas.style.width = '';
    canvas.style.height = '';
    if (PLK.inFullscreen()) return;
    var target = PLK.fullscreenTarget();
    var request = target.requestFullscreen ? target.requestFullscreen() : null;
    // Refused (no user gesture, no permission): back to the window, as Escape would.
    if (request) request.catch(function() { if (PLK.borderless) PLK.fullscreenExit = true; });
    else PLK.fullscreenExit = true;
  },

  plkWebLeaveFullscreen__deps: ['$PLK'],
  plkWebLeaveFullscreen: function() {
    PLK.borderless = false;
    if (PLK.inFullscreen()) document.exitFullscreen().catch(function() {});
  },

  plkWebTakeFullscreenExit__deps: ['$PLK'],
  plkWebTakeFullscreenExit: function() {
    var exit = PLK.fullscreenExit && PLK.borderless;
    PLK.fullscreenExit = false;
    return exit ? 1 : 0;
  },

  plkWebScreenWidth: function() { return Math.round(screen.width * (window.devicePixelRatio || 1)); },
  plkWebScreenHeight: function() { return Math.round(screen.height * (window.devicePixelRatio || 1)); },

  plkWebShowMessage__deps: ['$PLK'],
  plkWebShowMessage: function(title, text) {
    if (Module['onMessage']) Module['onMessage'](UTF8ToString(title), UTF8ToString(text));
  },

  plkWebHasFocus: function() { return document.hasFocus() ? 1 : 0; },
  plkWebPointerX__deps: ['$PLK'],
  plkWebPointerX: function() { return PLK.pointerY < 0 ? -1 : PLK.pointerX; },
  plkWebPointerY__deps: ['$PLK'],
  plkWebPointerY: function() { return PLK.pointerX < 0 ? -1 : PLK.pointerY; },

  plkWebListen__deps: ['$PLK'],
  plkWebListen: function(on) {
    if (!!on === PLK.listening) return;
    PLK.listening = !!on;
    if (!on) {
      PLK.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
      PLK.listeners = [];
      return;
    }
    PLK.listen(window, 'keydown', PLK.onKey);
    PLK.listen(window, 'keyup', PLK.onKey);
    PLK.listen(window, 'blur', function() { _plkWebAllKeysUp(); });
    PLK.listen(window, 'mousemove', PLK.onMouseMove);
    PLK.listen(PLK.canvas, 'mouseleave', function() { PLK.pointerX = PLK.pointerY = -1; });
    PLK.listen(window, 'mousedown', PLK.onMouseButton);
    PLK.listen(window, 'mouseup', PLK.onMouseButton);
    PLK.listen(window, 'touchend', PLK.startSound);
    PLK.listen(PLK.canvas, 'contextmenu', function(e) { e.preventDefault(); });
    PLK.listen(document, 'fullscreenchange', PLK.onFullscreenChange);
    PLK.listen(document, 'visibilitychange', PLK.onVisibility);
    var button = PLK.page('plk-fullscreen-button');
    if (button) {
      // The maximise box: the game opens its full-screen window on its next frame, which
      // asks the browser for full screen while the click still counts as the player's.
      PLK.listen(button, 'click', function() {
        button.blur();  // Return and Space are the game's, not the button's
        _plkWebPostEvent(13108);
      });
    }
  },

  plkWebSoundAvailable: function() {
    return (window.AudioContext || window.webkitAudioContext) && window.AudioWorkletNode ? 1 : 0;
  },

  plkWebSoundWanted__deps: ['$PLK'],
  plkWebSoundWanted: function(target) {
    var audio = PLK.audio;
    if (!PLK.output || audio.state !== 'running') return 0;
    // What the output has taken by now: the context renders ahead of what is heard.
    var played = Math.min(PLK.streamAt(audio.currentTime * audio.sampleRate), PLK.posted);
    var queued = PLK.posted - played;
    return queued < target ? Math.ceil(target - queued) : 0;
  },

  plkWebSoundPost__deps: ['$PLK'],
  plkWebSoundPost: function(samples, frames) {
    if (!PLK.output || frames <= 0) return;
    var chunk = new Float32Array(frames);
    var source = HEAP16.subarray(samples >> 1, (samples >> 1) + frames);
    for (var i = 0; i < frames; ++i) chunk[i] = source[i] / 32768;
    PLK.output.port.postMessage(chunk, [chunk.buffer]);
    PLK.posted += frames;
  },

  plkWebSoundHeard__deps: ['$PLK'],
  plkWebSoundHeard: function(atMillis) {
    var audio = PLK.audio;
    if (!PLK.output || !PLK.runs.length) return -1;
    var now = performance.now();
    var stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    var heard;
    if (stamp && stamp.performanceTime > 0) {
      heard = stamp.contextTime;
      // Between the output's reports its timeline runs on, while the context does.
      if (audio.state === 'running') heard += Math.max(0, now - stamp.performanceTime) / 1000;
    } else {
      heard = audio.currentTime - (audio.outputLatency || audio.baseLatency || 0);
    }
    heard = Math.max(0, Math.min(heard, audio.currentTime));
    HEAPF64[atMillis >> 3] = now;
    return PLK.streamAt(heard * audio.sampleRate);
  },

  plkWebSoundClose__deps: ['$PLK'],
  plkWebSoundClose: function() {
    if (PLK.output) PLK.output.disconnect();
    if (PLK.audio) PLK.audio.close().catch(function() {});
    PLK.output = null;
    PLK.audio = null;
    PLK.posted = 0;
    PLK.runs = [];
  },
};

mergeInto(LibraryManager.library, PlkWebPage);
