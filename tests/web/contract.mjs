// contract.mjs -- the backend contract test (tests/platform/contract_test.cpp)
// on the web host, in Chromium, Firefox ESR and WebKit: the contract's page
// (contract.html, built with contract_web.cpp's driver) runs every case
// when its button is clicked, and each case must pass, but for those the web
// host cannot run, which must skip saying why. The cases are read from
// contract_test.cpp, so that one the page leaves out fails too. An engine
// that is not installed is skipped, except in CI. Its own ctest test
// (web_contract); WEB_TEST_CONTRACT names the built page's folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { chromiumPath, launch, serve } from './browser.mjs';
import { firefoxPath, launchFirefox } from './bidi.mjs';
import { launchWebKit, webkitDriverPath } from './webdriver.mjs';

const pageDir = process.env.WEB_TEST_CONTRACT;

// Firefox's Web Audio never starts on a machine without a sound device: its
// mock device stands in, as headless Chromium's fake output and WebKit's
// GStreamer sink do, so that the sound case plays in every engine.
const kEngines = [
  { name: 'Chromium', installed: chromiumPath, launch },
  { name: 'Firefox', installed: firefoxPath, launch: () => launchFirefox({ prefs: { 'media.cubeb.force_mock_context': true } }) },
  { name: 'WebKit', installed: webkitDriverPath, launch: launchWebKit },
];

// The cases the web host cannot run, and the reason each gives.
const kSkipped = {
  'Contract.DraggedWindowSnapsBackToTheCentredSquare': /web has no drag/,  // the canvas is the screen, no window
};

// Every case of the contract: its TEST_F lines and the cases registered by name.
const source = readFileSync(new URL('../platform/contract_test.cpp', import.meta.url), 'utf8');
const kCases = [
  ...[...source.matchAll(/^TEST_F\(Contract, (\w+)\)/gm)].map((m) => `Contract.${m[1]}`),
  ...[...source.matchAll(/RegisterTest\("Contract", "(\w+)"/g)].map((m) => `Contract.${m[1]}`),
].sort();

let server;
before(async () => {
  assert.ok(pageDir, 'WEB_TEST_CONTRACT must be set (ctest sets it)');
  assert.ok(kCases.length >= 8, `contract_test.cpp has ${kCases.length} cases`);
  server = await serve(pageDir);
});
after(() => { if (server) server.close(); });

for (const engine of kEngines) {
  test(`${engine.name}: every case of the backend contract on the web host`, { timeout: 240000 }, async (t) => {
    if (!engine.installed()) {
      assert.ok(!process.env.CI, `${engine.name} is not installed (bash tools/deps.sh web-test)`);
      t.skip(`${engine.name} is not installed`);
      return;
    }
    const browser = await engine.launch();
    try {
      if (browser.version) t.diagnostic(`engine: ${browser.version}`);
      const page = await browser.newPage();
      await page.open(`${server.origin}/`);
      await page.waitFor(`document.body.dataset.state === 'ready'`);
      await page.click(...await page.centre('#run'));
      await page.waitFor(`Module.contract.status !== null`, 180);
      const contract = JSON.parse(await page.evaluate('JSON.stringify(Module.contract)'));
      const printed = `\n${contract.lines.join('\n')}`;
      assert.deepEqual(contract.results.map((r) => r.name).sort(), kCases, `${engine.name}: the cases run${printed}`);
      for (const result of contract.results) {
        const why = kSkipped[result.name];
        if (why) {
          assert.equal(result.outcome, 'skipped', `${engine.name}: ${result.name} runs now: take it out of kSkipped`);
          assert.match(result.text, why, `${engine.name}: ${result.name} skipped without its reason`);
          t.diagnostic(`${result.name} skipped: ${result.text.split('\n').at(-1)}`);
        } else {
          assert.equal(result.outcome, 'passed',
                       `${engine.name}: ${result.name} (Web Audio ${contract.audio})\n${result.text}${printed}`);
        }
      }
      assert.equal(contract.status, 0, `${engine.name}: the program's status${printed}`);
    } finally {
      await browser.close();
    }
  });
}
