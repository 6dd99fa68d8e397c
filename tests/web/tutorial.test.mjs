// The web build in Debian's Chromium on a phone-sized page: the first tutorial lessons played
// with a finger, the HUD on screen, the profile kept over a reload; a browser without WebGL2
// and a browser that refuses storage.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Finger, GameConsole, isEvent, launch, phone, pictureStats, serve, webDir } from './lib/harness.mjs';
import { driftAndNitroLessons, firstPlace, guide, hudUp, laneChangeLesson, tutorialMap, tutorialStage } from './lib/lessons.mjs';

let server;
before(async () => {
  server = await serve(webDir());
});
after(async () => {
  await server?.stop();
});

// A fresh phone (its own empty storage) on the game's page; `init` runs in the page before the
// game's own scripts.
async function openGame(browser, { init, query = '' } = {}) {
  const context = await browser.newContext({ ...phone });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const game = new GameConsole(page);
  const finger = await Finger.on(page);
  await page.goto(server.url + query);
  return { context, page, game, finger };
}

// The save that follows reaches the browser's storage asynchronously; a reload before it lands
// would lose it, as it would for a player closing the tab that instant. Landed means: the game
// says so ("flushed"), or the copy of the settings store in IndexedDB holds the same bytes as the
// file the game just wrote.
async function flushed(game, page) {
  await game.waitFor(
    async () => game.find((e) => e.event === 'flushed' && e.ok === true && e.at > game.savedAt) || (await storedCopyMatches(page)),
    'the save written to the browser storage',
    15000,
    250,
  );
}

// Whether each file of the game's kept folder (the IndexedDB-backed mount) has an identical copy
// in IndexedDB.
function storedCopyMatches(page) {
  return page
    .evaluate(async () => {
      /* global FS, IDBFS */
      if (typeof FS === 'undefined' || typeof IDBFS === 'undefined') return false;
      const mount = FS.getMounts(FS.root.mount).find((m) => m.type === IDBFS);
      if (!mount) return false;
      const dir = mount.mountpoint;
      const file = `${dir}/settings.db`;
      let mine;
      try {
        mine = FS.readFile(file);
      } catch {
        return false;
      }
      const db = await new Promise((resolve, reject) => {
        const req = indexedDB.open(dir);
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
      try {
        const entry = await new Promise((resolve, reject) => {
          const req = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(file);
          req.onsuccess = () => resolve(req.result);
          req.onerror = () => reject(req.error);
        });
        const kept = entry?.contents;
        if (!kept || kept.length !== mine.length) return false;
        for (let i = 0; i < mine.length; ++i) if (kept[i] !== mine[i]) return false;
        return true;
      } finally {
        db.close();
      }
    })
    .catch(() => false);
}

describe('the web build on a phone', () => {
  test('the first lessons with a finger, the HUD on screen, the profile kept over a reload', { timeout: 180000 }, async () => {
    const browser = await launch();
    try {
      const { context, page, game, finger } = await openGame(browser);
      const place = await game.next(firstPlace, 'the first scene after the loading screens', 90000);
      assert.equal(place.scene, tutorialMap, 'a fresh profile starts on the tutorial map');
      await game.next(isEvent('stage', { stage: tutorialStage }), 'the tutorial stage');
      await game.next(hudUp, 'the HUD (GAME_PANEL) pushed');
      // The HUD is still on the stack when the first lesson comes up, and the page shows a
      // picture, not a blank canvas.
      await game.next(guide(0, 'show'), 'the first lesson on screen', 60000);
      game.cursor -= 1;
      assert.equal(game.count(isEvent('panel', { back: 'GAME_PANEL' })), 0, 'the HUD stays up');
      const shot = await pictureStats(context, await page.screenshot());
      assert.equal(shot.width, phone.viewport.width * phone.deviceScaleFactor, 'screenshot at the phone\'s resolution');
      assert.ok(shot.colours >= 24 && shot.notBackground >= 0.1, `the page shows a picture (${JSON.stringify(shot)})`);

      const lessonsFrom = game.cursor;
      await laneChangeLesson(game, finger);
      // The drift and nitro lessons end the driving part: the next launch starts in the menus.
      await driftAndNitroLessons(game, finger);
      // Each gesture made its one move: the two lane changes and the one drift taught (frames
      // here are long, and a tap read over one must not drift or change lane), round the corner
      // onto the road of the nitro lessons.
      const played = game.events.slice(lessonsFrom, game.cursor);
      assert.deepEqual(played.filter((e) => e.event === 'road' && e.road === 'road_0').map((e) => e.lane), [1, 2], 'lanes changed');
      assert.equal(played.filter(isEvent('state', { state: 'Draft' })).length, 1, 'drifts started by a finger');
      assert.ok(played.some(isEvent('road', { road: 'road_5' })), 'the drift lesson\'s turn onto road_5');
      game.savedAt = game.events.at(-1).at;
      await flushed(game, page);
      assert.ok(!game.find(isEvent('storage', { persistent: false })), 'the game found its storage');

      game.mark();
      await page.reload();
      const again = await game.next(firstPlace, 'the first scene after the reload', 90000);
      assert.equal(again.scene, 'Main', 'the reload resumes past the driving lessons (the saved step 7), not on the tutorial map');
      await game.next(guide(7, 'show'), 'the stage-select lesson (step 7) resumed', 30000);
      assert.deepEqual(game.errors, []);
      await context.close();
    } finally {
      await browser.close();
    }
  });

  test('a returning player\'s profile is kept over a reload: the menu again, under the same name', { timeout: 90000 }, async () => {
    const browser = await launch();
    try {
      // Past the tutorial, straight into the menus; the profile (name, tutorial done) is saved.
      const { context, page, game } = await openGame(browser, { query: '?tutorial-done' });
      const place = await game.next(firstPlace, 'the first scene', 90000);
      assert.equal(place.scene, 'Main');
      const bar = await game.next(isEvent('topBar'), 'the top bar with the player\'s name', 30000);
      game.savedAt = bar.at;
      await flushed(game, page);
      // A plain visit now: only the kept profile can skip the tutorial.
      game.mark();
      await page.goto(server.url);
      const again = await game.next(firstPlace, 'the first scene after the reload', 90000);
      assert.equal(again.scene, 'Main', 'the kept profile has the tutorial done');
      const barAgain = await game.next(isEvent('topBar'), 'the top bar after the reload', 30000);
      assert.equal(barAgain.name, bar.name, 'the same player');
      assert.deepEqual(game.errors, []);
      await context.close();
    } finally {
      await browser.close();
    }
  });

  test('without WebGL2 the page says so instead of showing a blank canvas', { timeout: 60000 }, async () => {
    const browser = await launch({ webgl2: false });
    try {
      const { context, page, game } = await openGame(browser);
      const message = page.getByText(/WebGL ?2/i).first();
      await message.waitFor({ state: 'visible', timeout: 30000 });
      const text = (await message.innerText()).trim();
      assert.ok(text.length > 20, `a sentence a player can read: "${text}"`);
      assert.equal(game.count(firstPlace), 0, 'no scene started');
      await context.close();
    } finally {
      await browser.close();
    }
  });

  // Storage a browser refuses outright (private windows, blocked site data: the open fails), or
  // full storage (the open works, every write is refused).
  const refusals = [
    {
      name: 'indexedDB.open throws',
      init: () => {
        IDBFactory.prototype.open = function () {
          throw new DOMException('storage refused (test)', 'SecurityError');
        };
      },
    },
    {
      name: 'indexedDB.open fails with an error event',
      init: () => {
        IDBFactory.prototype.open = function () {
          const req = {
            error: new DOMException('storage refused (test)', 'UnknownError'),
            result: undefined,
            readyState: 'done',
            onerror: null,
            onsuccess: null,
            onupgradeneeded: null,
            onblocked: null,
            addEventListener(type, f) {
              this[`on${type}`] = f;
            },
            removeEventListener() {},
          };
          setTimeout(() => req.onerror?.call(req, { type: 'error', target: req, preventDefault() {}, stopPropagation() {} }), 0);
          return req;
        };
      },
    },
    {
      name: 'the storage is full',
      opens: true,
      init: () => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          const req = put.apply(this, args);
          this.transaction.abort(); // what a write over the quota ends in
          return req;
        };
      },
    },
  ];
  for (const refusal of refusals) {
    test(`storage refused (${refusal.name}): the game plays on and says once that progress cannot be saved`, { timeout: 120000 }, async () => {
      const browser = await launch();
      try {
        const { context, game, finger } = await openGame(browser, { init: refusal.init });
        const place = await game.next(firstPlace, 'the first scene', 90000);
        assert.equal(place.scene, tutorialMap);
        await game.next(hudUp, 'the HUD');
        // Three save points (each step ended is one).
        await laneChangeLesson(game, finger);
        if (!refusal.opens) {
          const knows = game.find(isEvent('storage', { persistent: false })) || game.lines.some((l) => /storage is refused/.test(l));
          assert.ok(knows, 'the game knows it cannot keep anything');
        }
        const alerts = game.count(isEvent('panel', { push: 'ALERT_PANEL' }));
        const said = game.count(saysCannotSave);
        assert.ok(alerts + said >= 1, 'the player is told that progress cannot be saved');
        assert.ok(alerts <= 1 && said <= 1, `told only once (the alert ${alerts} times, the text ${said} times)`);
        assert.deepEqual(game.errors, []);
        await context.close();
      } finally {
        await browser.close();
      }
    });
  }
});

// A line carrying the text that tells the player progress cannot be saved.
function saysCannotSave(e) {
  return (e.event === 'alert' || e.event === 'notice') && /cannot be saved/i.test(e.text || '');
}
