// browser.mjs -- what the page tests need around Debian's Chromium: a static
// server for the built page on the loopback address, a small DevTools
// protocol client over the browser's own pipe (no WebSocket, no npm package,
// no browser download), and a reader of the PNG screenshots it takes.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';
import { pollUntil } from './poll.mjs';

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json' };

// Serves `folder` on 127.0.0.1 at a free port; every request's path is kept.
// Isolated: the headers that make the page cross-origin isolated, whose clock
// then moves in 5 us steps instead of 100 us (for the benchmarks).
export function serve(folder, { isolated = false } = {}) {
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
    const headers = { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' };
    if (isolated) Object.assign(headers, { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      // close lets open connections finish; stop ends them too, as a network gone.
      const stop = () => { server.close(); server.closeAllConnections(); };
      resolve({ origin: `http://127.0.0.1:${server.address().port}`, requests, close: () => server.close(), stop });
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
// autoplay: Chromium's --autoplay-policy. Headless Chromium lets a page's
// audio play without a gesture under user-gesture-required; under
// document-user-activation-required it keeps the audio of a page the
// visitor has not touched suspended, as a browser with its defaults does.
export async function launch({ autoplay = 'user-gesture-required' } = {}) {
  const path = chromiumPath();
  if (!path) throw new Error('chromium is not installed (bash tools/deps.sh web)');
  const profile = mkdtempSync(join(tmpdir(), 'plovdemo-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--proxy-server=127.0.0.1:9', '--remote-debugging-pipe', '--window-size=800,700',
    `--autoplay-policy=${autoplay}`, 'about:blank',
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

  // Polls `expression` until it is truthy; fails after `seconds`. An
  // expression that throws counts as false (a page between two documents).
  waitFor(expression, seconds = 30) {
    return pollUntil((e) => this.evaluate(e), expression, seconds, () => `\nconsole:\n${this.console.join('\n')}`);
  }

  // A real click: press and release of the left button at page pixel (x, y).
  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  // A tap of one finger at page pixel (x, y), with touch emulation on.
  async tap(x, y) {
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // The centre of the first element matching `selector`, in page pixels.
  centre(selector) {
    return this.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  }

  // The viewport in device pixels, as { width, height, data: RGBA bytes }.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return decodePng(Buffer.from(data, 'base64'));
  }

  // A real key press through the browser's input: key is the DOM key value.
  async press(key, code, keyCode) {
    const text = key.length === 1 ? key : undefined;
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode, text });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
  }
}

// An 8-bit RGB or RGBA PNG, not interlaced (what Chromium's screenshots are),
// as { width, height, data: RGBA bytes }.
export function decodePng(file) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, color, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (color !== 2 && color !== 6) || interlace) throw new Error(`PNG kind ${depth}/${color}/${interlace}`);
      channels = color === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = (line[x] + add) & 0xFF;
    }
  }
  if (channels === 4) return { width, height, data: rows };
  const data = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rows.copy(data, i * 4, i * 3, i * 3 + 3);
    data[i * 4 + 3] = 255;
  }
  return { width, height, data };
}
