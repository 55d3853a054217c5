// lighthouse.mjs -- Lighthouse's four scores of the built page, desktop and
// mobile, in Debian's Chromium, the page served as tests/web serves it (on
// the loopback address, its own files only).
// usage: node bench/web/lighthouse.mjs PAGE_DIR LIGHTHOUSE_CLI
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumPath, serve } from '../../tests/web/browser.mjs';

const [pageDir, cli] = process.argv.slice(2);
if (!pageDir || !cli) {
  console.error('usage: node bench/web/lighthouse.mjs PAGE_DIR LIGHTHOUSE_CLI');
  process.exit(2);
}
const kForms = [['desktop', ['--preset=desktop']], ['mobile', []]];
const kCategories = ['performance', 'accessibility', 'best-practices', 'seo'];

const server = await serve(pageDir);
const folder = mkdtempSync(join(tmpdir(), 'plovdemo-lighthouse-'));
const flags = ['--headless=new', '--disable-gpu', '--no-first-run', `--user-data-dir=${join(folder, 'profile')}`];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
let failed = false;
try {
  for (const [form, options] of kForms) {
    const report = join(folder, `${form}.json`);
    // Not a synchronous child: this process serves the page meanwhile.
    const child = spawn(process.execPath, [cli, `${server.origin}/`, ...options, '--output=json', `--output-path=${report}`,
      '--quiet', `--only-categories=${kCategories.join(',')}`, `--chrome-flags=${flags.join(' ')}`],
    { env: { ...process.env, CHROME_PATH: chromiumPath() }, stdio: ['ignore', 'inherit', 'inherit'] });
    const status = await new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    if (status !== 0) throw new Error(`lighthouse (${form}) exited with ${status}`);
    const result = JSON.parse(readFileSync(report, 'utf8'));
    const scores = kCategories.map((c) => `${c} ${Math.round(result.categories[c].score * 100)}`);
    console.log(`${form}: ${scores.join(', ')}`);
    for (const [id, audit] of Object.entries(result.audits))
      if (audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative' && audit.scoreDisplayMode !== 'manual')
        console.log(`  ${form} ${id}: ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
    failed ||= result.runtimeError !== undefined;
  }
} finally {
  server.close();
  rmSync(folder, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
