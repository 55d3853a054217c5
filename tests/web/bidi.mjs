// bidi.mjs -- a small WebDriver BiDi client for Debian's Firefox ESR, for the
// page tests: starts headless Firefox with a fresh profile whose every host
// but the loopback one goes to a proxy that is not there, and speaks BiDi
// over the remote agent's websocket (Node's own WebSocket where it has one,
// else Debian's ws module, which NODE_PATH finds). A page offers what the
// engine-neutral tests use: open, evaluate, waitFor, click, press, centre.
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pollUntil } from './poll.mjs';

const Socket = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');

export function firefoxPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v firefox-esr']).toString().trim();
  } catch {
    return '';
  }
}

// Nothing that reaches out: no updates, remote settings, telemetry or
// connectivity checks, and every other host behind a closed port.
const kPrefs = {
  'network.proxy.type': 1,
  'network.proxy.http': '127.0.0.1',
  'network.proxy.http_port': 9,
  'network.proxy.ssl': '127.0.0.1',
  'network.proxy.ssl_port': 9,
  'network.proxy.allow_hijacking_localhost': false,
  'services.settings.server': 'http://127.0.0.1:9/',
  'app.normandy.enabled': false,
  'app.update.disabledForTesting': true,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.captive-portal-service.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
};

// prefs: more of Firefox's preferences for this run.
export async function launchFirefox({ prefs = {} } = {}) {
  const path = firefoxPath();
  if (!path) throw new Error('firefox-esr is not installed (bash tools/deps.sh web)');
  const profile = mkdtempSync(join(tmpdir(), 'plovdemo-firefox-'));
  writeFileSync(join(profile, 'user.js'),
                Object.entries({ ...kPrefs, ...prefs }).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join('\n') + '\n');
  const child = spawn(path, ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port', '0', 'about:blank'],
                      { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let stderr = '';
  const address = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`firefox did not open its remote agent in 60 s: ${stderr}`)), 60000);
    child.stderr.on('data', (chunk) => {
      stderr = (stderr + chunk).slice(-4000);
      const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(stderr);
      if (found) { clearTimeout(timer); resolve(found[1]); }
    });
    child.on('exit', () => reject(new Error(`firefox exited: ${stderr}`)));
  });
  child.stdout.resume();
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const socket = new Socket(`${await address}/session`);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = () => reject(new Error('no websocket')); });
  const browser = new Bidi(socket, () => stderr);
  browser.close = async () => {
    try { socket.close(); } catch { /* gone */ }
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ }
    await exited;
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  };
  const { capabilities } = await browser.send('session.new', { capabilities: {} });
  browser.version = `${capabilities.browserName} ${capabilities.browserVersion}`;
  await browser.send('session.subscribe', { events: ['log.entryAdded'] });
  return browser;
}

class Bidi {
  constructor(socket, stderr) {
    this.socket = socket;
    this.stderr = stderr;
    this.nextId = 1;
    this.waiting = new Map();
    this.console = [];
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.id !== undefined) {
        const call = this.waiting.get(message.id);
        if (!call) return;
        this.waiting.delete(message.id);
        if (message.type === 'error') call.reject(new Error(`${call.method}: ${message.error}: ${message.message}`));
        else call.resolve(message.result);
      } else if (message.method === 'log.entryAdded') {
        this.console.push(`${message.params.level}: ${message.params.text}`);
      }
    };
  }

  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method}: no answer from firefox in 60 s: ${this.stderr()}`));
      }, 60000);
      const settle = (how) => (value) => { clearTimeout(timer); how(value); };
      this.waiting.set(id, { resolve: settle(resolve), reject: settle(reject), method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  async newPage() {
    const { context } = await this.send('browsingContext.create', { type: 'tab' });
    return new BidiPage(this, context);
  }
}

class BidiPage {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
  }

  get console() { return this.browser.console; }

  async open(url, { beforeLoad = '' } = {}) {
    if (beforeLoad)
      await this.browser.send('script.addPreloadScript', { functionDeclaration: `() => { ${beforeLoad} }`, contexts: [this.context] });
    await this.browser.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
  }

  // The value of `expression` (awaited), passed through JSON.
  async evaluate(expression) {
    const answer = await this.browser.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context: this.context }, awaitPromise: true, resultOwnership: 'none',
    });
    if (answer.type === 'exception') throw new Error(`${expression}: ${answer.exceptionDetails.text}`);
    return answer.result.type === 'string' ? JSON.parse(answer.result.value) : undefined;
  }

  waitFor(expression, seconds = 30) {
    return pollUntil((e) => this.evaluate(e), expression, seconds, () => `\nconsole:\n${this.console.join('\n')}`);
  }

  centre(selector) {
    return this.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  }

  // A real click of the left button at page pixel (x, y).
  async click(x, y) {
    await this.browser.send('input.performActions', {
      context: this.context,
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }],
    });
  }

  // A real key press: key is the DOM key value (Escape as WebDriver's code point).
  async press(key) {
    const value = key === 'Escape' ? '\uE00C' : key;
    await this.browser.send('input.performActions', {
      context: this.context,
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
    });
  }

  close() { return this.browser.send('browsingContext.close', { context: this.context }); }
}
