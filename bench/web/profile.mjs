// profile.mjs -- where the page's main scene frame spends its time: runs the
// built page (its folder is the argument) in headless Chromium, samples it
// with the DevTools protocol's Profiler from frame 140 for three seconds, and
// prints each function's share of the thread's busy time, the show's
// WebAssembly functions by name (the page's module keeps its names). Run by
// bench/web/run.sh; usage: node bench/web/profile.mjs PAGE_FOLDER [SECONDS].
import { launch, serve } from '../../tests/web/browser.mjs';

const [pageDir, seconds = '3'] = process.argv.slice(2);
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

  // Self time per function from the samples and their gaps.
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
  console.log(`${frames} presents in ${seconds} s; busy ${(total / frames).toFixed(0)} us per present, by function (self time):`);
  for (const [name, micros] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25))
    console.log(`${(micros / frames).toFixed(1).padStart(8)} us ${(100 * micros / total).toFixed(1).padStart(5)}%  ${name}`);
} finally {
  await browser.close();
  server.close();
}
