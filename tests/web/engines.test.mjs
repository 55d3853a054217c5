// engines.test.mjs -- the page in the other engines Debian has, each through a
// small client of our own: Firefox ESR over WebDriver BiDi (bidi.mjs) and
// WebKit over classic WebDriver (webdriver.mjs). In each, the same presents
// and the same sound starts as the recorder's for the same keys, a real P
// that pauses and a real Escape that ends the show, disabled labels that
// read, and WebKit's X server ended cleanly. An engine that lacks what
// the page needs must say so in the page's one line; the test then records
// the engine and the line instead of failing. An engine that is not installed
// is skipped, except in CI.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { serve } from './browser.mjs';
import { firefoxPath, launchFirefox } from './bidi.mjs';
import { launchWebKit, webkitDriverPath } from './webdriver.mjs';
import { environmentSet, kDisabledContrast, kRun, pageDir, recorderFrames, recorderSounds, soundLines, waitForStill } from './reference.mjs';

const kEngines = [
  { name: 'Firefox', installed: firefoxPath, launch: launchFirefox },
  { name: 'WebKit', installed: webkitDriverPath, launch: launchWebKit },
];

// The keys of the Chromium run but 8: the rate overlay draws the frame rate
// the page measures, which a slower engine on a loaded machine may show a
// frame lower than the recorder's clock.
const kKeys = kRun.keys.filter(([, code]) => code !== 56);

let server;
let wantFrames;
let wantSounds;

before(async () => {
  assert.ok(environmentSet, 'WEB_TEST_PAGE, WEB_TEST_RECORDER and WEB_TEST_SOUNDLOG must be set (tests/web/run.sh sets them)');
  server = await serve(pageDir);
  wantFrames = recorderFrames(kRun.frames, kKeys, kRun.pointer);
  wantSounds = recorderSounds(kRun.frames, kKeys, kRun.pointer);
});

after(() => { if (server) server.close(); });

const status = (page) => page.evaluate(`document.getElementById('status').textContent`);

for (const engine of kEngines) {
  test(`${engine.name}: the recorder's presents and sound starts, a real P pauses and Escape ends`, { timeout: 240000 }, async (t) => {
    if (!engine.installed()) {
      assert.ok(!process.env.CI, `${engine.name} is not installed (bash tools/deps.sh web)`);
      t.skip(`${engine.name} is not installed`);
      return;
    }
    const browser = await engine.launch();
    try {
      t.diagnostic(`engine: ${browser.version}`);
      const page = await browser.newPage();
      await page.open(`${server.origin}/`);
      const state = await page.waitFor(`['ready', 'failed'].includes(document.body.dataset.state) && document.body.dataset.state`);
      if (state === 'failed') {
        const line = await status(page);
        assert.match(line, /^This browser cannot run the show: [^\n]+\.$/, `${engine.name} failed without saying why`);
        t.diagnostic(`${browser.version} cannot run the page: ${line}`);
        t.skip(`${engine.name}: ${line}`);
        return;
      }
      const contrast = await page.evaluate(kDisabledContrast);
      assert.ok(contrast >= 4.5, `${engine.name}: a disabled label's contrast is ${contrast}`);
      await page.evaluate(`Module.hostWebTest = { keys: ${JSON.stringify(kKeys)}, pointer: ${JSON.stringify(kRun.pointer)} }`);
      await page.click(...await page.centre('#overlay'));
      await page.waitFor(`document.body.dataset.state === 'running'`);
      await page.waitFor(`Module.hostWebTest.frames.length >= ${kRun.frames}`, 120);
      const said = await status(page);
      if (said) t.diagnostic(`${browser.version} says: ${said}`);

      const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${kRun.frames})`);
      assert.equal(frames.length, wantFrames.length);
      for (let i = 0; i < frames.length; ++i) assert.equal(frames[i], wantFrames[i], `${engine.name}: frame ${i + 1}`);
      const sounds = await page.evaluate('Module.hostWebTest.sounds');
      assert.deepEqual(soundLines(sounds, kRun.frames), wantSounds);
      // Either every image went to Web Audio, or the page said why none did.
      const played = sounds.filter((s) => !s.stop).map((s) => s.played);
      assert.ok(played.every(Boolean) || (played.every((p) => !p) && /sound/.test(said)), `${engine.name}: played ${played}`);

      await page.press('p');
      const { held, after: still } = await waitForStill(page);
      assert.equal(still, held, `${engine.name}: paused, no present`);
      await page.press('p');
      await page.waitFor(`Module.hostWebTest.frames.length > ${held + 10}`);

      await page.press('Escape');
      await page.waitFor(`document.body.dataset.state === 'ended'`);
      const [endAt, code] = await page.evaluate('Module.hostWebTest.taken.at(-1)');
      assert.equal(code, 27);
      const ended = await page.evaluate('Module.hostWebTest.frames.length');
      assert.ok(ended >= endAt + 32 && ended <= endAt + 34, `${engine.name}: ${ended - endAt} presents after Escape`);
      assert.ok((await page.evaluate('Module.hostWebTest.sounds')).at(-1).stop, `${engine.name}: the sound stops at the end`);
    } finally {
      const ended = await browser.close();
      // An X server of the client's own ends as asked, its lock file gone.
      if (browser.display) {
        assert.deepEqual(ended, [0, null], `${engine.name}: the X server of ${browser.display} ended by ${ended}`);
        assert.ok(!existsSync(`/tmp/.X${browser.display.slice(1)}-lock`), `${engine.name}: /tmp/.X${browser.display.slice(1)}-lock is left`);
      }
    }
  });
}
