// webdriver.mjs -- a small classic WebDriver client for WebKit, for the page
// tests: starts an X server of its own (Xvfb, WebKitGTK needs a display) and
// Debian's WebKitWebDriver on a loopback port, which opens MiniBrowser with
// every host but the loopback one behind a proxy that is not there, and
// speaks WebDriver's HTTP commands with Node's fetch; closing ends the X
// server with SIGTERM, as it expects. A page offers what the
// engine-neutral tests use: open, evaluate, waitFor, click, press, centre.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { pollUntil } from './poll.mjs';

export function webkitDriverPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v WebKitWebDriver']).toString().trim();
  } catch {
    return '';
  }
}

function miniBrowserPath() {
  const arch = execFileSync('sh', ['-c', 'dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -dumpmachine'])
    .toString().trim();
  for (const version of ['4.1', '4.0', '6.0']) {
    const path = `/usr/lib/${arch}/webkit2gtk-${version}/MiniBrowser`;
    if (existsSync(path)) return path;
  }
  return '';
}

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts a process in a group of its own, so that closing ends its children.
// stop(signal) sends the group the signal and resolves to how the process
// ended, [code, signal]; one that outlives a polite signal by 30 s is killed.
function start(path, args, env = process.env, extraFd = false) {
  const child = spawn(path, args, { stdio: ['ignore', 'ignore', 'pipe', ...(extraFd ? ['pipe'] : [])], detached: true, env });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve([code, signal])));
  const send = (signal) => { try { process.kill(-child.pid, signal); } catch { /* gone */ } };
  return {
    child, stderr: () => stderr,
    async stop(signal = 'SIGKILL') {
      send(signal);
      const timer = signal === 'SIGKILL' ? null : setTimeout(() => send('SIGKILL'), 30000);
      const how = await exited;
      clearTimeout(timer);
      return how;
    },
  };
}

// A loaded machine sometimes leaves MiniBrowser's first start without an
// answer: a second try starts everything afresh.
export async function launchWebKit() {
  try {
    return await launchWebKitOnce();
  } catch (first) {
    try {
      return await launchWebKitOnce();
    } catch (second) {
      throw new Error(`WebKit did not start twice:\n${first.message}\n${second.message}`);
    }
  }
}

async function launchWebKitOnce() {
  const driverPath = webkitDriverPath();
  const browserPath = miniBrowserPath();
  if (!driverPath || !browserPath) throw new Error('WebKitWebDriver or MiniBrowser is missing (bash tools/deps.sh web)');
  // The X server says which display it took on descriptor 3.
  const x = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], process.env, true);
  const display = await new Promise((resolve, reject) => {
    let text = '';
    x.child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    x.child.on('exit', () => reject(new Error(`Xvfb exited: ${x.stderr()}`)));
  });
  const port = await freePort();
  // No GPU here: WebKit's DMA-BUF renderer would crash the web process.
  const env = { ...process.env, DISPLAY: display, WAYLAND_DISPLAY: '', WEBKIT_DISABLE_DMABUF_RENDERER: '1' };
  const driver = start(driverPath, [`--port=${port}`, '--host=127.0.0.1'], env);
  const client = new WebDriver(`http://127.0.0.1:${port}`, driver.stderr);
  // The X server is asked to end, so that it removes its /tmp/.X<n>-lock.
  const stopAll = async () => { await driver.stop(); return x.stop('SIGTERM'); };
  try {
    for (let tries = 0; ; ++tries) {  // until the driver listens
      try {
        await client.request('GET', '/status');
        break;
      } catch (e) {
        if (tries > 100) throw e;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    const { sessionId, capabilities } = await client.request('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: browserPath, args: ['--automation'] },
      proxy: { proxyType: 'manual', httpProxy: '127.0.0.1:9', sslProxy: '127.0.0.1:9', noProxy: ['127.0.0.1', 'localhost'] },
    } } });
    client.session = `/session/${sessionId}`;
    client.display = display;
    client.version = `${capabilities.browserName} ${capabilities.browserVersion}`;
  } catch (e) {
    await stopAll();
    throw e;
  }
  // Resolves to how the X server ended, [code, signal].
  client.close = async () => {
    try { await client.request('DELETE', client.session); } catch { /* gone */ }
    return stopAll();
  };
  return client;
}

class WebDriver {
  constructor(origin, stderr) {
    this.origin = origin;
    this.stderr = stderr;
    this.console = [];  // classic WebDriver has no console events
  }

  async request(method, path, body = undefined) {
    let response;
    try {
      response = await fetch(this.origin + path, {
        method, headers: body ? { 'Content-Type': 'application/json' } : {},
        body: body ? JSON.stringify(body) : undefined, signal: AbortSignal.timeout(60000),
      });
    } catch (e) {
      throw new Error(`${method} ${path}: ${e.message}\n${this.stderr()}`);
    }
    const answer = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${answer.value?.error}: ${answer.value?.message}\n${this.stderr()}`);
    return answer.value;
  }

  // One window, whose page is replaced by the next open.
  async newPage() { return new WebDriverPage(this); }
}

class WebDriverPage {
  constructor(driver) { this.driver = driver; }

  get console() { return this.driver.console; }

  command(method, path, body) { return this.driver.request(method, this.driver.session + path, body); }

  async open(url) { await this.command('POST', '/url', { url }); }

  // The value of `expression` (awaited), passed through JSON.
  async evaluate(expression) {
    const text = await this.command('POST', '/execute/sync', {
      script: `return (async () => JSON.stringify(await (${expression})))();`, args: [],
    });
    return text === undefined || text === null ? undefined : JSON.parse(text);
  }

  waitFor(expression, seconds = 30) {
    return pollUntil((e) => this.evaluate(e), expression, seconds);
  }

  centre(selector) {
    return this.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  }

  async click(x, y) {
    await this.command('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
  }

  async press(key) {
    const value = key === 'Escape' ? '\uE00C' : key;
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [
      { type: 'keyDown', value }, { type: 'keyUp', value }] }] });
  }

  async close() {}
}
