// profile.mjs -- where the page's main scene frame spends its time: runs the
// built page in headless Chromium, samples it with the DevTools protocol's
// Profiler from frame 140 for three seconds, and prints each function's share
// of the thread's busy time, the show's WebAssembly functions by name (the
// page's module keeps its names); then the same for the main scene's frame
// work alone, back to back, in the timing program (web-framebench with
// Asyncify). Run by bench/web/run.sh; usage:
//   node bench/web/profile.mjs PAGE_FOLDER [FRAMEBENCH_JS [SECONDS]]
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve } from '../../tests/web/browser.mjs';

const [pageDir, framebench = '', seconds = '3'] = process.argv.slice(2);

// Self time per function of a CPU profile, without the idle time; the rows
// in microseconds per `frames`.
function printProfile(profile, frames, title) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map();
  let total = 0;
  profile.samples.forEach((id, i) => {
    const node = nodes.get(id);
    const micros = profile.timeDeltas[i + 1] ?? 0;
    const name = node.callFrame.functionName || `(${node.callFrame.url.split('/').pop() || 'anonymous'})`;
    if (name === '(idle)' || name === '(program)') return;
    self.set(name, (self.get(name) || 0) + micros);
    total += micros;
  });
  console.log(`${title}: ${(total / frames).toFixed(0)} us per frame sampled, by function (self time):`);
  for (const [name, micros] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 20))
    console.log(`${(micros / frames).toFixed(1).padStart(8)} us ${(100 * micros / total).toFixed(1).padStart(5)}%  ${name}`);
}
const server = await serve(pageDir, { isolated: true });
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.open(`${server.origin}/`);
  await page.waitFor(`document.body.dataset.state === 'ready'`, 30);
  await page.evaluate('Module.hostWebTest = { hash: false, keys: [[130, 56]] }');  // 8: the rate overlay, as bench.mjs
  await page.click(...await page.centre('#overlay'));
  await page.waitFor('Module.hostWebTest.frames && Module.hostWebTest.frames.length >= 230', 60);
  // Unsampled first: how long each present's stretch holds the thread.
  const busy = (await page.evaluate('Module.hostWebTest.busy')).filter(([frame]) => frame >= 140).map(([, ms]) => ms * 1000);
  busy.sort((a, b) => a - b);
  const mean = busy.reduce((sum, v) => sum + v, 0) / busy.length;
  console.log(`unsampled: a main scene frame holds the thread ${mean.toFixed(0)} us (mean of ${busy.length}; median ${busy[busy.length >> 1].toFixed(0)})`);
  await page.send('Profiler.enable');
  await page.send('Profiler.setSamplingInterval', { interval: 50 });
  await page.send('Profiler.start');
  const first = await page.evaluate('Module.hostWebTest.frames.length');
  await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000));
  const { profile } = await page.send('Profiler.stop');
  const frames = await page.evaluate('Module.hostWebTest.frames.length') - first;

  printProfile(profile, frames, `the page's show, ${frames} presents in ${seconds} s`);
  await page.send('Page.close');

  // The timing program's main scene (500 frames back to back, just after the
  // copy), between a console.profile and its end.
  if (framebench) {
    const folder = mkdtempSync(join(tmpdir(), 'plovdemo-profile-'));
    copyFileSync(framebench, join(folder, 'framebench.js'));
    writeFileSync(join(folder, 'index.html'), `<!DOCTYPE html><script>
      var lines = []; var Module = { print: function (t) {
        lines.push(t);
        if (t.startsWith('copy ')) console.profile('main');
        if (t.startsWith('main ')) console.profileEnd('main');
      } };
    </script><script src="framebench.js"></script>`);
    const benchServer = await serve(folder);
    const bench = await browser.newPage();
    await bench.send('Profiler.enable');
    await bench.send('Profiler.setSamplingInterval', { interval: 20 });
    const finished = new Promise((resolve) => browser.on('Profiler.consoleProfileFinished', bench.session, resolve));
    await bench.open(`${benchServer.origin}/`);
    const { profile: work } = await finished;
    printProfile(work, 500, 'the main scene\'s frame work, back to back');
    benchServer.close();
    rmSync(folder, { recursive: true, force: true });
  }
} finally {
  await browser.close();
  server.close();
}
