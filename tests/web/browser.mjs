// browser.mjs -- what the page tests need around Debian's Chromium: a static
// server for the built page on the loopback address, and a small DevTools
// protocol client over the browser's own pipe (no WebSocket, no npm package,
// no browser download).
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves `folder` on 127.0.0.1 at a free port; every request's path is kept.
export function serve(folder) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(path);
    const file = normalize(join(folder, path === '/' ? 'index.html' : path));
    let body = null;
    try {
      if (file.startsWith(normalize(folder)) && statSync(file).isFile()) body = readFileSync(file);
    } catch {
      body = null;
    }
    if (!body) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ origin: `http://127.0.0.1:${server.address().port}`, requests, close: () => server.close() });
    });
  });
}

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // next name
    }
  }
  return '';
}

// Starts headless Chromium with a fresh profile and nothing that reaches out:
// every host but the loopback one goes to a proxy that is not there.
export async function launch() {
  const path = chromiumPath();
  if (!path) throw new Error('chromium is not installed (bash tools/deps.sh web)');
  const profile = mkdtempSync(join(tmpdir(), 'plovdemo-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--proxy-server=127.0.0.1:9', '--remote-debugging-pipe', '--window-size=800,700',
    '--autoplay-policy=user-gesture-required', 'about:blank',
  ];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // A process group of its own, so that closing ends the helper processes too:
  // they inherit the pipe and would keep this process waiting on it.
  const child = spawn(path, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const browser = new Browser(child, child.stdio[3], child.stdio[4], () => stderr);
  const exited = new Promise((resolve) => child.on('exit', resolve));
  browser.close = async () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // already gone
    }
    await exited;
    for (const stream of [child.stdio[2], child.stdio[3], child.stdio[4]]) stream.destroy();
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  };
  await browser.send('Browser.getVersion');
  return browser;
}

class Browser {
  constructor(child, input, output, stderr) {
    this.input = input;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = stderr;
    let buffered = '';
    output.on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', () => {
      for (const { reject } of this.waiting.values()) reject(new Error(`chromium exited: ${this.stderr()}`));
      this.waiting.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners)
      if (listener.method === message.method && listener.session === message.sessionId) listener.handler(message.params);
  }

  send(method, params = {}, session = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (session) message.sessionId = session;
    return new Promise((resolve, reject) => {
      // A browser that stops answering fails the call instead of the whole run.
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method}: no answer from chromium in 60 s: ${this.stderr()}`));
      }, 60000);
      const settle = (how) => (value) => { clearTimeout(timer); how(value); };
      this.waiting.set(id, { resolve: settle(resolve), reject: settle(reject), method });
      this.input.write(JSON.stringify(message) + '\0');
    });
  }

  on(method, session, handler) { this.listeners.push({ method, session, handler }); }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }
}

class Page {
  constructor(browser, session) {
    this.browser = browser;
    this.session = session;
    this.console = [];
    this.urls = [];
  }

  send(method, params = {}) { return this.browser.send(method, params, this.session); }

  async open(url, { beforeLoad = '' } = {}) {
    await this.send('Page.enable');
    await this.send('Runtime.enable');
    await this.send('Network.enable');
    this.browser.on('Runtime.consoleAPICalled', this.session, (event) => {
      this.console.push(event.args.map((a) => a.value).join(' '));
    });
    this.browser.on('Runtime.exceptionThrown', this.session, (event) => {
      this.console.push(`exception: ${event.exceptionDetails.exception?.description || event.exceptionDetails.text}`);
    });
    this.browser.on('Network.requestWillBeSent', this.session, (event) => { this.urls.push(event.request.url); });
    if (beforeLoad) await this.send('Page.addScriptToEvaluateOnNewDocument', { source: beforeLoad });
    let timer;
    const loaded = new Promise((resolve, reject) => {
      this.browser.on('Page.loadEventFired', this.session, resolve);
      timer = setTimeout(() => reject(new Error(`${url} did not load in 30 s: ${this.browser.stderr()}`)), 30000);
    });
    await this.send('Page.navigate', { url });
    await loaded.finally(() => clearTimeout(timer));
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  // Polls `expression` until it is truthy; fails after `seconds`.
  async waitFor(expression, seconds = 30) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > until)
        throw new Error(`timed out waiting for ${expression}\nconsole:\n${this.console.join('\n')}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // A real click: press and release of the left button at page pixel (x, y).
  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  // A real key press through the browser's input: key is the DOM key value.
  async press(key, code, keyCode) {
    const text = key.length === 1 ? key : undefined;
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode, text });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
  }
}
