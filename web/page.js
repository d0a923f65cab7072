// The page around the game: turns the address into the game's options, shows loading and failures, reports when
// the first picture is drawn, and registers the service worker that keeps the site for offline play.
'use strict';

// ?autoplay=1 plays the current level's solution (--autoplay); ?level=NAME plays one shipped level (--level),
// away from the player's progress as on the desktop.
function spookArguments(query) {
  const args = ['--assets', '/assets'];
  const level = query.get('level');
  if (level !== null) {
    // Only a plain name: the level is looked up among the shipped ones, never by a path from the address.
    if (!/^[A-Za-z0-9_-]+$/.test(level)) return { error: '?level=' + level + ': not a level name' };
    args.push('--level', '/assets/levels/' + level + '.json');
  } else {
    args.push('--prefs', '/prefs/prefs.json');
  }
  if (query.get('autoplay') === '1') args.push('--autoplay');
  return { args };
}

const status = document.getElementById('status');
const parsed = spookArguments(new URLSearchParams(location.search));

var Module = {
  canvas: document.getElementById('canvas'),
  arguments: parsed.args || [],
  // The game's lines reach the console exactly as they reach standard output and error on the desktop.
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onRuntimeInitialized: () => {
    status.textContent = '';
    // The first picture: navigation start to the end of the first drawn frame, for the load budget.
    const waitForPicture = () => {
      if (Module._spook_frame_count() > 0) window.spookFirstPictureMs = performance.now();
      else requestAnimationFrame(waitForPicture);
    };
    requestAnimationFrame(waitForPicture);
  },
  onAbort: (what) => { status.textContent = 'the game stopped: ' + what; },
};
if (parsed.error) {
  console.error('spook: ' + parsed.error);
  status.textContent = parsed.error;
} else {
  const game = document.createElement('script');
  game.src = 'spook.js';
  game.async = true;
  document.body.appendChild(game);
}

// Browsers let sound start only from a tap's end (touchend, pointerup, click) or a key, not from its touchstart, the
// one event emscripten's own resume listens to on a touch screen; so the first tap resumes the game's audio here.
for (const event of ['touchend', 'pointerup', 'click', 'keydown']) {
  document.addEventListener(event, () => {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }, { capture: true });
}

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('service-worker.js').catch((error) => {
    console.warn('spook: offline play unavailable: ' + error);
  });
}
