// What the browser tests and the figures share: finding and starting Chromium, serving the web
// build, reading the game's event lines from the console, and a finger on the touch screen.
import { spawn } from 'node:child_process';
import { accessSync, appendFileSync, constants, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// The web build under test: FR_WEB_DIR, else build/web of this checkout.
export function webDir() {
  return path.resolve(process.env.FR_WEB_DIR || path.join(repoRoot, 'build/web'));
}

// A phone held upright: 390 x 844 CSS pixels at three device pixels each, with touch.
export const phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

// The browser named by CHROMIUM, else the first Chromium on PATH. Never one Playwright
// downloads: users' browsers live where their system put them.
export function findChromium() {
  const isExe = (p) => {
    try {
      accessSync(p, constants.X_OK);
      return true;
    } catch {
      return false;
    }
  };
  if (process.env.CHROMIUM) {
    if (!isExe(process.env.CHROMIUM)) throw new Error(`CHROMIUM=${process.env.CHROMIUM} is not an executable`);
    return process.env.CHROMIUM;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (dir && isExe(p)) return p;
    }
  }
  return null;
}

// Headless Chromium with WebGL2 on the software rasteriser (SwiftShader through ANGLE), so the
// test needs no GPU; without the network chatter a closed network would refuse. `webgl2: false`
// starts a browser that offers no WebGL2 at all.
export async function launch({ webgl2 = true, args = [] } = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no Chromium found: install Debian\'s chromium (scripts/web-setup.sh) or set CHROMIUM');
  const flags = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
    '--autoplay-policy=user-gesture-required',
    ...(webgl2 ? [] : ['--disable-webgl2']),
    ...args,
  ];
  // Chromium refuses to start as root with its sandbox on; users are not root, so only then.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args: flags });
}

// Serves `dir` on a free loopback port with the project's server; resolves to
// { url, stop() }.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn('/usr/bin/python3', [path.join(repoRoot, 'scripts/web_serve.py'), dir, '--host', '127.0.0.1', '--port', '0', '--quiet'], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    const fail = (why) => reject(new Error(`the web server did not start: ${why}\n${err}`));
    child.on('error', (e) => fail(e.message));
    child.on('exit', (code) => fail(`exit code ${code}`));
    child.stderr.on('data', (d) => (err += d));
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^serving .* at (http:\/\/[^/]+\/)/m);
      if (m) {
        child.removeAllListeners('exit');
        resolve({
          url: m[1],
          stop: () => new Promise((r) => {
            if (child.exitCode !== null) return r();
            child.once('exit', r);
            child.kill('SIGTERM');
          }),
        });
      }
    });
  });
}

// The game's console: every line kept, JSON event lines parsed. Wait for an event with
// `next(pred)` (only events after the last one matched, in order) or `find(pred)` (any so far).
export class GameConsole {
  constructor(page) {
    this.lines = [];
    this.events = [];
    this.errors = [];
    this.cursor = 0;
    this.waiters = [];
    page.on('console', (msg) => this.take(msg.text(), msg.type()));
    page.on('pageerror', (e) => {
      // The page's own frames only (the rest is this process's stack).
      const stack = String(e?.stack || e).split('\n').filter((l) => !/file:\/\/|node_modules|node:internal/.test(l));
      this.errors.push(stack.join('\n'));
      this.lines.push(`[pageerror] ${e}`);
      this.wake();
    });
  }

  take(text, type = 'log') {
    for (const line of text.split('\n')) {
      this.lines.push(type === 'log' || type === 'info' ? line : `[${type}] ${line}`);
      // FR_WEB_CONSOLE_LOG names a file that gets every console line, with the test's clock.
      if (process.env.FR_WEB_CONSOLE_LOG) appendFileSync(process.env.FR_WEB_CONSOLE_LOG, `${performance.now().toFixed(0)} ${line}\n`);
      const s = line.trim();
      if (s.startsWith('{') && s.includes('"event"')) {
        try {
          this.events.push({ ...JSON.parse(s), at: performance.now() });
        } catch {
          // a line that only looks like an event is kept as text
        }
      }
    }
    this.wake();
  }

  wake() {
    for (const w of [...this.waiters]) w();
  }

  // Starts over after a reload: earlier events are kept but no longer matched by next().
  mark() {
    this.cursor = this.events.length;
  }

  find(pred) {
    return this.events.find(pred);
  }

  count(pred) {
    return this.events.filter(pred).length;
  }

  // Resolves to the first event after the cursor matching `pred` and moves the cursor past it.
  next(pred, what, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        for (let i = this.cursor; i < this.events.length; ++i) {
          if (pred(this.events[i])) {
            this.cursor = i + 1;
            done();
            resolve(this.events[i]);
            return true;
          }
        }
        if (this.errors.length) {
          done();
          reject(new Error(`the page failed while waiting for ${what}: ${this.errors[0]}\n${this.tail()}`));
          return true;
        }
        return false;
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`no ${what} within ${timeoutMs / 1000} s; the console's last lines:\n${this.tail()}`));
      }, timeoutMs);
      const done = () => {
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== check);
      };
      if (!check()) this.waiters.push(check);
    });
  }

  // Resolves to the first truthy value of `fn()` (which may return a promise), asked again at
  // every console line, and every `pollMs` when given.
  waitFor(fn, what, timeoutMs = 30000, pollMs = 0) {
    return new Promise((resolve, reject) => {
      let over = false;
      let busy = false;
      const check = async () => {
        if (over || busy) return;
        busy = true;
        try {
          const v = await fn();
          if (v && !over) {
            done();
            resolve(v);
          }
        } catch (e) {
          if (!over) {
            done();
            reject(e);
          }
        } finally {
          busy = false;
        }
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`no ${what} within ${timeoutMs / 1000} s; the console's last lines:\n${this.tail()}`));
      }, timeoutMs);
      const poll = pollMs > 0 ? setInterval(check, pollMs) : null;
      const done = () => {
        over = true;
        clearTimeout(timer);
        if (poll) clearInterval(poll);
        this.waiters = this.waiters.filter((w) => w !== check);
      };
      this.waiters.push(check);
      check();
    });
  }

  tail(n = 25) {
    return this.lines.slice(-n).map((l) => `    ${l}`).join('\n');
  }
}

export const isEvent = (name, fields = {}) => (e) =>
  e.event === name && Object.entries(fields).every(([k, v]) => e[k] === v);

// One finger on the page's touch screen, in CSS pixels: real touch events through the
// browser's input pipeline (the DevTools protocol), as a phone's screen sends them.
export class Finger {
  static async on(page) {
    return new Finger(page, await page.context().newCDPSession(page));
  }

  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }

  touch(type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    return this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  tap(x, y) {
    return this.page.touchscreen.tap(x, y);
  }

  // From `from` to `to` in `ms`, a move every 16 ms (a phone's touch rate), as a finger flicks.
  // The events go out on the finger's schedule, not each once the page has handled the one
  // before: the page takes them in at its frames, and on frames of a few hundred ms, waiting for
  // each made a 120 ms flick a drag of three seconds (a finger held so long also drifts).
  async swipe(from, to, ms = 120) {
    const steps = Math.max(2, Math.round(ms / 16));
    const sent = [this.touch('touchStart', from[0], from[1])];
    for (let i = 1; i <= steps; ++i) {
      await sleep(ms / steps);
      const f = i / steps;
      sent.push(this.touch('touchMove', from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f));
    }
    sent.push(this.touch('touchEnd', to[0], to[1]));
    await Promise.all(sent);
  }

  // Puts the finger down and keeps it there; the returned function lifts it.
  async press(x, y) {
    await this.touch('touchStart', x, y);
    return () => this.touch('touchEnd', x, y);
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where a point of the game's 1080 x 1920 reference screen (origin at the bottom left) lands on
// a page of `w` x `h` CSS pixels: the UI scales to match the width and stays centred.
export function fromReference([rx, ry], { width: w, height: h }) {
  const s = w / 1080;
  return [w / 2 + (rx - 540) * s, h / 2 - (ry - 960) * s];
}

// How much of a screenshot is not the one colour covering most of it, and how many colours it
// has; decoded by the browser itself (a blank page of the same context).
export async function pictureStats(context, png) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < d.length; i += 4 * 7) {
        // colours to 5 bits a channel: noise in the low bits is not a picture
        const key = ((d[i] >> 3) << 10) | ((d[i + 1] >> 3) << 5) | (d[i + 2] >> 3);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      let total = 0;
      let top = 0;
      for (const n of counts.values()) {
        total += n;
        top = Math.max(top, n);
      }
      return { width: c.width, height: c.height, colours: counts.size, notBackground: 1 - top / total };
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}

export function haveWebBuild(dir = webDir()) {
  return existsSync(path.join(dir, 'index.html'));
}
