// The times the map packages are about (docs/web.md, "With the map packages"), one JSON line:
// three fresh browsers each, the median and the runs, in ms:
//   menuReady      navigation to a returning player's menu, first interactive frame
//   tutorialReady  navigation to a first start's first interactive frame (the tutorial's map)
//   stageStart     the tap on stage 1's START (assets/demo/whole_game.jsonl) to the map's HUD,
//                  with the download of its map's package when the build has one
//
//   node package-figures.mjs [WEB_DIR] [MBIT]
//
// WEB_DIR defaults to FR_WEB_DIR or build/web; with MBIT, Chromium's network is throttled to that
// many Mbit/s down (5 up, 40 ms latency), as a phone's connection would be.
import { GameConsole, launch, phone, serve, webDir } from './lib/harness.mjs';

const dir = process.argv[2] || webDir();
const mbit = Number(process.argv[3] || 0);
const server = await serve(dir);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
async function run(query, startPred, endPred) {
  const browser = await launch();
  try {
    const context = await browser.newContext({ ...phone });
    const page = await context.newPage();
    if (mbit > 0) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: (mbit * 1e6) / 8, uploadThroughput: (5 * 1e6) / 8 });
    }
    const game = new GameConsole(page);
    const t0 = performance.now();
    await page.goto(server.url + query);
    const s = startPred ? await game.next(startPred, 'start', 180000) : { at: t0 };
    const e = await game.next(endPred, 'end', 180000);
    return Math.round(e.at - s.at);
  } finally { await browser.close(); }
}
const out = { dir, mbit };
for (const [name, q, sp, ep] of [
  ['menuReady', '?tutorial-done', null, (e) => e.event === 'ready'],
  ['tutorialReady', '', null, (e) => e.event === 'ready'],
  ['stageStart', '?tutorial-done&ui-script=/game/assets/demo/whole_game.jsonl', (e) => e.event === 'touch' && /PlayBtn/.test(e.on || '') && e.at, (e) => e.event === 'panel' && e.push === 'GAME_PANEL'],
]) {
  const r = [];
  for (let i = 0; i < 3; ++i) r.push(await run(q, sp, ep));
  out[name] = { runs: r, median: median(r) };
}
console.log(JSON.stringify(out));
await server.stop();
