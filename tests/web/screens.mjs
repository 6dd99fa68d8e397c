// Screenshots of the web build on a phone-sized page (390 x 844 CSS pixels, pictures at that
// size): the menu of a returning player, the first tutorial lesson, the HUD during a drive.
//
//   node screens.mjs [OUT_DIR]        (default: docs/screens of this checkout)
import path from 'node:path';
import { Finger, GameConsole, isEvent, launch, phone, repoRoot, serve, sleep, webDir } from './lib/harness.mjs';
import { at, guide, hudUp, lesson, ref } from './lib/lessons.mjs';

const out = path.resolve(process.argv[2] || path.join(repoRoot, 'docs/screens'));
const menuQuery = process.env.FR_WEB_MENU_QUERY || '?tutorial-done';
const driveQuery = process.env.FR_WEB_SHOT_DRIVE_QUERY || '?stage=1&script=/game/assets/demo/stage1.jsonl';
const hudAfterMs = Number(process.env.FR_WEB_SHOT_HUD_MS || 6000);
const shot = async (page, name) => {
  await page.screenshot({ path: path.join(out, name), scale: 'css' });
  console.log(`wrote ${path.join(out, name)}`);
};

const server = await serve(webDir());
const browser = await launch();
try {
  {
    // A fresh profile: the lane-change lesson's finger on the tutorial map.
    const context = await browser.newContext({ ...phone });
    const page = await context.newPage();
    const game = new GameConsole(page);
    const finger = await Finger.on(page);
    await page.goto(server.url);
    await game.next(hudUp, 'the HUD', 120000);
    await lesson(game, 0, () => finger.tap(...at(ref.overlay)));
    await game.next(guide(1, 'show'), 'the swipe-left lesson', 60000);
    await sleep(1200);
    await shot(page, 'web-tutorial.png');
    await context.close();
  }
  {
    // The HUD in the middle of a drive: stage 1 with its demo script, in real time.
    const context = await browser.newContext({ ...phone });
    const page = await context.newPage();
    const game = new GameConsole(page);
    await page.goto(server.url + driveQuery);
    await game.next(hudUp, 'the HUD', 120000);
    await game.next((e) => e.event === 'state' && e.state !== 'Wait', 'the taxi under way', 60000);
    await sleep(hudAfterMs);
    await shot(page, 'web-hud.png');
    await context.close();
  }
  {
    const context = await browser.newContext({ ...phone });
    const page = await context.newPage();
    const game = new GameConsole(page);
    await page.goto(server.url + menuQuery);
    await game.next((e) => e.event === 'topBar' || isEvent('panel', { push: 'STAGESELECT_PANEL' })(e), 'the menu', 120000);
    await sleep(2000); // the wheel's entries slide in
    await shot(page, 'web-menu.png');
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
