// Figures of the web build in headless Chromium on this machine, one JSON line each:
//   {"figure":"interactive", ...}  navigation to the menu's first frame that takes taps (fresh
//                                  browser each run, a returning player's menu), runs and median
//   {"figure":"drive", ...}        a scripted stage drive with the game's per-frame figures,
//                                  and the browser's own frame intervals over it
// scripts/web-figures.sh prints them as a table next to the native figures.
//
//   node figures.mjs [--runs 3] [--menu QUERY] [--drive QUERY] [--viewport WxH@SCALE ...] [--skip-drive]
import { GameConsole, isEvent, launch, phone, serve, webDir } from './lib/harness.mjs';

const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : dflt;
};
const runs = Number(opt('--runs', '3'));
const menuQuery = opt('--menu', process.env.FR_WEB_MENU_QUERY || '?tutorial-done');
const driveQuery = opt('--drive', process.env.FR_WEB_DRIVE_QUERY || '?stage=1&script=/game/assets/demo/stage1.jsonl&bench');
const viewports = args.flatMap((a, i) => (a === '--viewport' ? [args[i + 1]] : []));
if (viewports.length === 0) viewports.push('390x844@3', '540x960@1');

const parseViewport = (s) => {
  const m = s.match(/^(\d+)x(\d+)@([\d.]+)$/);
  if (!m) throw new Error(`bad viewport ${s} (want WxH@SCALE)`);
  return { viewport: { width: +m[1], height: +m[2] }, deviceScaleFactor: +m[3], isMobile: true, hasTouch: true };
};

// Page-side timestamps of every console line (ms since navigation), and the browser's frame
// times while `__frRafOn` is set.
function instrument() {
  const lines = [];
  window.__frLines = lines;
  for (const kind of ['log', 'info', 'warn', 'error']) {
    const orig = console[kind];
    console[kind] = function (...a) {
      try {
        lines.push([performance.now(), String(a[0]).slice(0, 300)]);
      } catch {
        // never let the figures break the page
      }
      return orig.apply(this, a);
    };
  }
  window.__frRaf = [];
  window.__frRafOn = false;
  const tick = (t) => {
    if (window.__frRafOn) window.__frRaf.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN;
};
const pct = (v, p) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.round(p * (s.length - 1)))] : NaN;
};

// The menu is interactive at the game's own "ready" line, else at its first panel or
// top bar (what the native cold-start figure waits for).
const menuReady = (e) =>
  ((e.event === 'ready' || e.event === 'interactive') && e.scene === 'Main') || e.event === 'topBar' || (e.event === 'panel' && e.push === 'STAGESELECT_PANEL');

let version = '';
async function timeToInteractive(url) {
  const browser = await launch();
  try {
    const context = await browser.newContext({ ...phone });
    await context.addInitScript(instrument);
    const page = await context.newPage();
    const game = new GameConsole(page);
    await page.goto(url);
    version = browser.version();
    const ready = await game.next(menuReady, "the menu's first interactive frame", 180000);
    const lines = await page.evaluate(() => window.__frLines);
    const key = JSON.stringify(ready.event);
    const hit = lines.find(([, text]) => text.includes(key) && (ready.event !== 'panel' || text.includes('STAGESELECT_PANEL')));
    const first = lines.find(([, text]) => text.includes('"event":"scene"'));
    return { ms: ready.ms ?? hit?.[0] ?? NaN, firstSceneMs: first?.[0] ?? NaN, by: ready.event };
  } finally {
    await browser.close();
  }
}

async function drive(url, device) {
  const browser = await launch();
  try {
    const context = await browser.newContext(device);
    await context.addInitScript(instrument);
    const page = await context.newPage();
    const game = new GameConsole(page);
    await page.goto(url);
    await game.next(isEvent('stage'), 'the stage', 180000);
    await page.evaluate(() => (window.__frRafOn = true));
    const started = performance.now();
    // The game's bench line, or the end of its printed block, or its summary.
    await game.waitFor(
      () => game.find((e) => e.event === 'bench' || e.event === 'summary') || game.lines.some((l) => /memory\s+peak RSS/.test(l)),
      'the end of the drive',
      900000,
    );
    const wallMs = performance.now() - started;
    const bench = game.find((e) => e.event === 'bench');
    await page.evaluate(() => (window.__frRafOn = false));
    const raf = await page.evaluate(() => window.__frRaf);
    const gaps = raf.slice(1).map((t, i) => t - raf[i]);
    // The game's own figures: its bench line, else the text block it prints at the end.
    const text = game.lines.join('\n');
    const num = (re) => {
      const m = text.match(re);
      return m ? Number(m[1]) : NaN;
    };
    const frames = bench?.frames ?? num(/bench: [^,]*, (\d+) frames/);
    return {
      figure: 'drive',
      viewport: `${device.viewport.width}x${device.viewport.height}@${device.deviceScaleFactor}`,
      frames,
      // The whole drive's wall time per game frame: what the page really costs, GPU process and
      // presentation included (the game's own timers see only the calls it makes, and the
      // browser coarsens them to 0.1 ms).
      wallPerFrameMs: +(wallMs / frames).toFixed(2),
      simMedianUs: bench?.simMedianUs ?? num(/simulation\s+median\s+([\d.]+) us/),
      drawMedianUs: bench?.drawMedianUs ?? num(/rendering\s+median\s+([\d.]+) us/),
      drawP99Us: num(/rendering\s+median\s+[\d.]+ us\s+p99\s+([\d.]+) us/),
      rafMedianMs: +median(gaps).toFixed(2),
      rafP99Ms: +pct(gaps, 0.99).toFixed(2),
      rafFrames: gaps.length,
      complete: Boolean(bench) || /rendering\s+median/.test(text),
    };
  } finally {
    await browser.close();
  }
}

const server = await serve(webDir());
try {
  const tti = [];
  for (let i = 0; i < runs; ++i) tti.push(await timeToInteractive(server.url + menuQuery));
  console.log(
    JSON.stringify({
      figure: 'interactive',
      runsMs: tti.map((r) => +r.ms.toFixed(0)),
      medianMs: +median(tti.map((r) => r.ms)).toFixed(0),
      firstSceneMedianMs: +median(tti.map((r) => r.firstSceneMs)).toFixed(0),
      by: tti[0]?.by,
      chromium: version,
    }),
  );
  if (!args.includes('--skip-drive')) {
    for (const v of viewports) console.log(JSON.stringify(await drive(server.url + driveQuery, parseViewport(v))));
  }
} finally {
  await server.stop();
}
