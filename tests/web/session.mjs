// session.mjs -- the page's server and one browser around a file of page
// tests: useBrowser() registers the hooks that start them before the file's
// first test and stop them after its last, and returns the object whose
// server and browser the tests use.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, serve } from './browser.mjs';
import { environmentSet, pageDir } from './reference.mjs';

export function useBrowser() {
  const session = { server: null, browser: null };
  before(async () => {
    assert.ok(environmentSet, 'WEB_TEST_PAGE, WEB_TEST_RECORDER and WEB_TEST_SOUNDLOG must be set (tests/web/run.sh sets them)');
    session.server = await serve(pageDir);
    session.browser = await launch();
  });
  after(async () => {
    if (session.browser) await session.browser.close();
    if (session.server) session.server.close();
  });
  return session;
}
