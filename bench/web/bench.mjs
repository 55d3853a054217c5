// bench.mjs -- by-hand benchmark of the show in headless Chromium: the frame
// work of each scene with and without Asyncify as a ratio to the native frame
// time measured in the same run, what one Asyncify round trip to the browser
// costs inside a frame, the main scene frame after an idle wait in the browser
// and natively, how long the page's own show holds the thread for a main scene
// frame (against the frame work above), and the time from the page's load to
// its first present on the loopback address. Run by bench/web/run.sh.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve } from '../../tests/web/browser.mjs';

const [native, asyncified, plain, pageDir] = process.argv.slice(2);

function parse(lines) {
  const out = {};
  for (const line of lines) {
    const [name, value] = line.trim().split(' ');
    if (value !== undefined) out[name] = Number(value);
  }
  return out;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const folder = mkdtempSync(join(tmpdir(), 'plovdemo-bench-'));
const browser = await launch();
try {
  copyFileSync(asyncified, join(folder, 'asyncify.js'));
  copyFileSync(plain, join(folder, 'plain.js'));
  for (const name of ['asyncify', 'plain'])
    writeFileSync(join(folder, `${name}.html`), `<!DOCTYPE html><script>
      var lines = []; var Module = { print: function (t) { lines.push(t); } };
    </script><script src="${name}.js"></script>`);
  const benchServer = await serve(folder, { isolated: true });

  // Three rounds, native and browser in turn, each figure the best of its
  // rounds: the machine's other load only ever adds time.
  const best = (into, run) => { for (const [k, v] of Object.entries(run)) into[k] = Math.min(into[k] ?? Infinity, v); };
  const nativeRun = {};
  const runs = { asyncify: {}, plain: {} };
  for (let round = 0; round < 3; ++round) {
    best(nativeRun, parse(execFileSync(native).toString().split('\n')));
    for (const name of ['asyncify', 'plain']) {
      const page = await browser.newPage();
      await page.open(`${benchServer.origin}/${name}.html`);
      await page.waitFor(`lines.includes('done')`, 120);
      best(runs[name], parse(await page.evaluate('lines')));
      await page.send('Page.close');
    }
  }
  benchServer.close();

  console.log('frame work, microseconds per frame (best of 3 rounds of 5 runs of 100 frames)');
  console.log('scene   native   browser  ratio   no-Asyncify  ratio   Asyncify cost');
  for (const scene of ['copy', 'main', 'ball', 'logo']) {
    const n = nativeRun[scene], a = runs.asyncify[scene], p = runs.plain[scene];
    console.log(`${scene.padEnd(6)} ${n.toFixed(1).padStart(8)} ${a.toFixed(1).padStart(9)} ${(a / n).toFixed(2).padStart(6)}x` +
                ` ${p.toFixed(1).padStart(12)} ${(p / n).toFixed(2).padStart(6)}x ${((a / p - 1) * 100).toFixed(1).padStart(8)}%`);
  }
  const yieldCost = runs.asyncify['main+yield'] - runs.asyncify['main-again'];
  console.log(`one Asyncify unwind to the browser and rewind from inside a main scene frame: ${yieldCost.toFixed(1)} us` +
              ` (${runs.asyncify['main+yield'].toFixed(1)} against ${runs.asyncify['main-again'].toFixed(1)} us per frame)`);
  // After an idle wait every frame runs slower than back to back, natively
  // too: the caches are cold. The page's frame always comes after one, so
  // that frame work is its like-for-like reference.
  const idle = runs.asyncify['main-after-idle'];
  console.log(`a main scene frame after 30 ms in the browser's hands (mean of 60, best of 3 rounds): ` +
              `${idle.toFixed(1)} us, ${(idle / runs.asyncify.main).toFixed(2)}x back to back; ` +
              `natively after 30 ms asleep ${nativeRun['main-after-idle'].toFixed(1)} us, ` +
              `${(nativeRun['main-after-idle'] / nativeRun.main).toFixed(2)}x back to back`);

  // The show itself in the page: how long each main scene frame holds the
  // thread, with the page's own present, against the native frame above.
  {
    const pageServer = await serve(pageDir, { isolated: true });
    const page = await browser.newPage();
    await page.open(`${pageServer.origin}/`);
    await page.waitFor(`document.body.dataset.state === 'ready'`, 30);
    await page.evaluate('Module.hostWebTest = { hash: false, keys: [[130, 56]] }');  // 8: the rate overlay, as above
    const box = await page.evaluate(`(() => { const r = document.getElementById('overlay').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    await page.click(box[0], box[1]);
    await page.waitFor('Module.hostWebTest.frames && Module.hostWebTest.frames.length >= 430', 60);
    // Served cross-origin isolated, so that the page's clock moves in 5 us
    // steps, not 100.
    const busy = (await page.evaluate('Module.hostWebTest.busy')).filter(([frame]) => frame >= 140 && frame < 430);
    const each = median(busy.map(([, ms]) => ms)) * 1000;
    console.log(`a main scene frame of the page's show (median of ${busy.length}): ${each.toFixed(0)} us, ` +
                `${(each / idle).toFixed(2)}x its frame work after the same idle, ` +
                `${(each / runs.asyncify.main).toFixed(2)}x back to back, ` +
                `${(each / nativeRun.main).toFixed(2)}x the native frame`);
    await page.send('Page.close');
    pageServer.close();
  }

  // Page load to first present: a fresh page each time, clicked as soon as it is ready.
  const pageServer = await serve(pageDir);
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage();
    await page.open(`${pageServer.origin}/`);
    await page.waitFor(`document.body.dataset.state === 'ready'`, 30);
    await page.evaluate('Module.hostWebTest = {}');
    const box = await page.evaluate(`(() => { const r = document.getElementById('overlay').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    await page.click(box[0], box[1]);
    await page.waitFor('Module.hostWebTest.times && Module.hostWebTest.times.length > 0', 30);
    loads.push(await page.evaluate('[Module.hostWebTest.startedAt, Module.hostWebTest.times[0]]'));
    await page.send('Page.close');
  }
  pageServer.close();
  const started = median(loads.map((l) => l[0])), first = median(loads.map((l) => l[1]));
  console.log(`page load to first present (median of 5): ${first.toFixed(0)} ms after navigation, ` +
              `of which ${(first - started).toFixed(0)} ms after the click that starts the show ` +
              `(the page was ready and clicked ${started.toFixed(0)} ms after navigation)`);
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
