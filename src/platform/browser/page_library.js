// What the web build's program asks of the page beyond emscripten's own library (emcc --js-library).
mergeInto(LibraryManager.library, {
  // What SDL's own JavaScript calls without saying so: its Web Audio driver starts the browser's audio
  // on the player's first touch or key with autoResumeAudioContext, and calls back through dynCall
  // (linked in by -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=qs_sdl_needs).
  qs_sdl_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  qs_sdl_needs: function() {},

  // The pixel ratio the canvas is drawn at (SDL's emscripten video asks for it): the device's, capped for
  // speed at 2, and lower still where that would make the long side of the picture more than 1920 pixels
  // (but never below 1). The browser scales the canvas to the screen's own pixels.
  emscripten_get_device_pixel_ratio: function() {
    var device = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var ratio = Math.min(device, 2.0);
    var canvas = Module['canvas'];
    if (canvas && canvas.getBoundingClientRect) {
      var box = canvas.getBoundingClientRect();
      var longSide = Math.max(box.width, box.height);
      if (longSide > 0) {
        ratio = Math.min(ratio, Math.max(1.0, 1920 / longSide));
      }
    }
    return Math.min(ratio, device);
  },
});
