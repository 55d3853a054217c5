// reference.mjs -- the native side of the page tests: the headless recorder's
// frame hashes and web-soundlog's sound starts for keys given as
// [presents so far, virtual-key code] (the test hook's form), and the
// expression that hashes the page's canvas the way the presents are hashed.
// Environment (tests/web/run.sh sets it): WEB_TEST_PAGE (the built page),
// WEB_TEST_RECORDER (the recorder), WEB_TEST_SOUNDLOG (tests/web/soundlog.cpp).
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fnv1a64Hex } from './fnv.mjs';

export const pageDir = process.env.WEB_TEST_PAGE;
export { fnv1a64Hex };
const capture = process.env.WEB_TEST_RECORDER;
const soundlog = process.env.WEB_TEST_SOUNDLOG;
export const environmentSet = Boolean(pageDir && capture && soundlog);

// The run every engine is checked on: start-up picture 1, tones 2..97, the
// first fade 98..129, the main scene from 130: the keys (8, G, W, space, as
// [presents so far, virtual-key code]) land in the main scene, space starts
// the next part at 171. The pointer is held at a canvas pixel.
export const kRun = {
  frames: 300,
  keys: [[140, 56], [150, 71], [160, 87], [170, 32]],
  pointer: [100, 60],
};

// The headless window's client area starts at screen (512, 394); the page's
// canvas is its own screen.
const screenPointer = (pointer) => [pointer[0] + 512, pointer[1] + 394];

function keyName(code) {
  if (code === 32) return 'SPACE';
  if (code === 27) return 'ESC';
  return String.fromCharCode(code);
}

// The recorder's FNV-1a 64 hash of each of the first `frames` presents, the
// pointer held at a canvas pixel (null: where the headless host leaves it);
// options go to the recorder as they are (--scene ball).
export function recorderFrames(frames, keys, pointer, options = []) {
  const folder = mkdtempSync(join(tmpdir(), 'plovdemo-web-'));
  try {
    const file = join(folder, 'hashes.txt');
    const args = ['--frames', String(frames), '--frame-hashes', file];
    if (pointer) args.push('--pointer', `0:${screenPointer(pointer).join(':')}`);
    if (keys.length) args.push('--keys', keys.map(([f, code]) => `${f}:${keyName(code)}`).join(','));
    args.push(...options);
    execFileSync(capture, args);
    return readFileSync(file, 'utf8').split('\n').filter((line) => /^\d+ /.test(line)).map((line) => line.split(' ')[1]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The names the recorder's --scene takes, in the scene table's order, as its
// refusal of a name it does not know lists them ("main|ball|logo").
export function recorderScenes() {
  const refused = spawnSync(capture, ['--scene', '?'], { encoding: 'utf8' });
  const listed = /--scene wants ([a-z|]+), not/.exec(refused.stderr);
  if (refused.status !== 2 || !listed) throw new Error(`the recorder did not list its scenes: ${refused.stderr}`);
  return listed[1].split('|');
}

// Each start and stop of the sound within the first `frames` presents, as
// soundLines gives the page's.
export function recorderSounds(frames, keys, pointer) {
  const [x, y] = screenPointer(pointer);
  const out = execFileSync(soundlog, [String(frames), String(x), String(y), ...keys.map(([f, code]) => `${f}:${code}`)]);
  return out.toString().trim().split('\n');
}

export function soundLines(sounds, frames) {
  return sounds.filter((s) => s.frame < frames)
    .map((s) => (s.stop ? `${s.frame} stop` : `${s.frame} start ${s.loop ? 1 : 0} ${s.bytes} ${s.hash}`));
}

// The canvas read back as the 24-bit bottom-up bitmap it was drawn from, hashed
// like the presents.
export const kCanvasHash = `(() => {
  const c = document.getElementById('screen');
  const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const bits = new Uint8Array(c.width * c.height * 3);
  let at = 0;
  for (let y = c.height - 1; y >= 0; --y)
    for (let x = 0; x < c.width; ++x)
      for (const channel of [2, 1, 0]) bits[at++] = rgba[(y * c.width + x) * 4 + channel];
  return (${fnv1a64Hex})(bits);
})()`;

// Installed before the page loads: every Content-Security-Policy refusal.
export const kCollectViolations = `window.violations = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    window.violations.push(e.effectiveDirective + ' ' + e.blockedURI);
  });`;

const pause = (millis) => new Promise((resolve) => setTimeout(resolve, millis));

// Waits until a quarter second passes without a present, then checks that
// nearly half a second more brings none either; the count of presents.
export async function waitForStill(page) {
  const presents = () => page.evaluate('Module.hostWebTest.frames.length');
  let held = await presents();
  for (let tries = 0; tries < 20; ++tries) {
    await pause(250);
    const now = await presents();
    if (now === held) break;
    held = now;
  }
  await pause(400);
  return { held, after: await presents() };
}

// The lowest contrast ratio (WCAG's, 1 to 21) of a disabled control's label
// against its background, over the page's controls; 0 if none is disabled.
export const kDisabledContrast = `(() => {
  const channels = (colour) => colour.match(/[\\d.]+/g).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  const luminance = (colour) => { const [r, g, b] = channels(colour); return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
  let lowest = 0;
  for (const button of document.querySelectorAll('button.control:disabled')) {
    const style = getComputedStyle(button);
    const [a, b] = [luminance(style.color), luminance(style.backgroundColor)].sort((x, y) => y - x);
    const ratio = (a + 0.05) / (b + 0.05);
    lowest = lowest ? Math.min(lowest, ratio) : ratio;
  }
  return lowest;
})()`;
