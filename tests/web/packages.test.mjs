// The web build's map packages in Debian's Chromium: the menu comes up on the game's own package
// alone, starting a stage fetches that map's package (and only it), and a refused download is
// told with a way back to the menu and a way to try again.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { GameConsole, isEvent, launch, phone, serve, webDir } from './lib/harness.mjs';

// What the page may fetch before the menu's first frame, all of it raw (the server may send it
// compressed): the page, the module, the game's own package. Today some 18 MB; the maps would
// add 27 MB more.
const kFirstFrameBytes = 22e6;

let server;
before(async () => {
  server = await serve(webDir());
});
after(async () => {
  await server?.stop();
});

const manifest = () => {
  const dir = webDir();
  assert.ok(fs.existsSync(path.join(dir, 'packages')), `${dir} has no packages/: it was built before the maps had packages of their own (scripts/web-build.sh)`);
  const names = fs.readdirSync(path.join(dir, 'packages')).filter((f) => f.endsWith('.data'));
  return names.map((f) => ({ name: f.replace(/\.data$/, ''), bytes: fs.statSync(path.join(dir, 'packages', f)).size }));
};

// A returning player's phone; every response's size (raw, as the file is) is kept by address.
async function openGame(browser, query, routes = async () => {}) {
  const context = await browser.newContext({ ...phone });
  await routes(context);
  const page = await context.newPage();
  const game = new GameConsole(page);
  const fetched = [];
  page.on('requestfinished', async (req) => {
    const res = await req.response().catch(() => null);
    const body = res ? await res.body().catch(() => null) : null;
    const revalidated = Boolean((await req.allHeaders().catch(() => ({})))['if-none-match']);
    fetched.push({ url: new URL(req.url()).pathname, bytes: body ? body.length : 0, revalidated });
  });
  await page.goto(server.url + query);
  return { context, page, game, fetched };
}

describe('map packages', { timeout: 180000 }, () => {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
  });

  test('the menu needs only the game\'s own package; a stage fetches its map\'s', async () => {
    const maps = manifest();
    assert.ok(maps.some((m) => m.name === 'city_harbor'), 'no package for city_harbor (stage 1)');
    const { context, page, game, fetched } = await openGame(browser, '?tutorial-done&ui-script=/game/assets/demo/map_download.jsonl');
    try {
      await game.next((e) => e.event === 'ready' && e.scene === 'Main', "the menu's first interactive frame", 90000);
      const before = fetched.reduce((n, f) => n + f.bytes, 0);
      assert.ok(before > 0 && before < kFirstFrameBytes, `${before} bytes fetched before the menu was up`);
      assert.deepEqual(fetched.filter((f) => f.url.includes('/packages/')), [], 'a map package was fetched for the menu');

      // The script starts stage 1 (city_harbor) from the menu.
      await game.next(isEvent('package', { name: 'city_harbor', state: 'fetching' }), 'the download of city_harbor', 30000);
      const ready = await game.next(isEvent('package', { name: 'city_harbor', state: 'ready' }), 'city_harbor in', 60000);
      assert.equal(ready.bytes, maps.find((m) => m.name === 'city_harbor').bytes);
      await game.next(isEvent('scene', { scene: 'city_harbor' }), 'the map of stage 1', 60000);
      await game.next(isEvent('panel', { push: 'GAME_PANEL' }), 'the HUD', 30000);
      // (A request is recorded once its response has been read, a moment after the game has it.)
      const mapRequests = (n) =>
        game.waitFor(() => fetched.filter((f) => f.url.includes('/packages/')).length >= n && fetched.filter((f) => f.url.includes('/packages/')), `${n} map requests recorded`, 10000, 100);
      const maps1 = await mapRequests(1);
      assert.deepEqual(maps1.map((f) => f.url), ['/packages/city_harbor.data'], 'other maps were fetched too');

      // The next visit asks the server whether its copy is still good (the server answers
      // "not modified" to a matching ETag) instead of downloading the map again.
      game.mark();
      await page.reload();
      await game.next(isEvent('package', { name: 'city_harbor', state: 'ready' }), 'city_harbor in on the next visit', 60000);
      const maps2 = (await mapRequests(2)).slice(1);
      assert.equal(maps2.length, 1);
      assert.ok(maps2[0].revalidated, 'the package was downloaded anew instead of revalidated');
    } finally {
      await context.close();
    }
  });

  test('a refused map download is told; the menu works after it and RETRY fetches the map', async () => {
    let asked = 0;
    const { context, game } = await openGame(browser, '?tutorial-done&ui-script=/game/assets/demo/map_download.jsonl', (c) =>
      c.route('**/packages/*.data', (route) => (++asked <= 2 ? route.abort('internetdisconnected') : route.continue())),
    );
    try {
      const failedText = (e) => e.event === 'alert' && /Could not download the map/.test(e.text);
      await game.next(isEvent('package', { name: 'city_harbor', state: 'failed' }), 'the refused download', 60000);
      await game.next(failedText, 'the alert that says so', 10000);
      // Its cross: back to the menu, which takes the next start as ever.
      await game.next(isEvent('scene', { scene: 'Main' }), 'the menu after the alert was closed', 20000);
      await game.next(isEvent('package', { name: 'city_harbor', state: 'failed' }), 'the second refused download', 30000);
      await game.next(failedText, 'the second alert', 10000);
      await game.next(isEvent('package', { name: 'city_harbor', state: 'ready' }), 'the map in after RETRY', 30000);
      await game.next(isEvent('scene', { scene: 'city_harbor' }), 'the map of stage 1', 60000);
      assert.equal(asked, 3);
      assert.equal(game.count((e) => e.event === 'scene' && e.scene === 'Splash'), 3, 'splash screens: to the menu, and two starts');
    } finally {
      await context.close();
    }
  });
});
