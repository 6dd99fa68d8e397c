// The tutorial's first lessons as a finger plays them, and the event lines that tell where the
// game is.
import assert from 'node:assert/strict';
import { fromReference, isEvent, phone, sleep } from './harness.mjs';

export const tutorialStage = '10000';
export const tutorialMap = 'super_neo4_3';
export const guide = (step, phase) => (e) => e.event === 'guide' && e.step === step && e.phase === phase && e.special === undefined;
// The first scene after the loading and splash screens: the tutorial's map or the menu.
export const firstPlace = (e) => e.event === 'scene' && e.scene !== 'LoadingScene' && e.scene !== 'Splash';
export const hudUp = isEvent('panel', { push: 'GAME_PANEL' });

// Reference-screen points (1080 x 1920, origin bottom left) of the lessons' touches: the
// overlay's screen-wide button, a swipe across the middle each way, a hold on the left half,
// and the nitro button the last driving lesson points at.
export const ref = {
  overlay: [540, 1100],
  swipeLeft: [[700, 1000], [300, 980]],
  swipeRight: [[300, 1000], [700, 980]],
  holdLeft: [300, 1000],
  nitro: [790, 140],
};
export const at = (p, viewport = phone.viewport) => fromReference(p, viewport);

// Waits for a lesson's step to show, makes its move, and waits for the step to end (saved).
export async function lesson(game, step, move) {
  await game.next(guide(step, 'show'), `tutorial step ${step} on screen`, 60000);
  await move();
  const done = await game.next(guide(step, 'done'), `tutorial step ${step} ended by its move`, 20000);
  assert.equal(done.detail, `saved ${step + 1}`, `step ${step} saved the next one`);
}

// The lane-change lesson: the speech, then a swipe left and a swipe right.
export async function laneChangeLesson(game, finger) {
  await lesson(game, 0, () => finger.tap(...at(ref.overlay)));
  await lesson(game, 1, () => finger.swipe(at(ref.swipeLeft[0]), at(ref.swipeLeft[1]), 120));
  await lesson(game, 2, () => finger.swipe(at(ref.swipeRight[0]), at(ref.swipeRight[1]), 120));
}

// The drift and nitro lessons, which end the driving part of the tutorial (step 7 saved).
export async function driftAndNitroLessons(game, finger) {
  await lesson(game, 3, () => finger.tap(...at(ref.overlay)));
  await lesson(game, 4, async () => {
    const lift = await finger.press(...at(ref.holdLeft));
    await game.next(guide(4, 'done'), 'the drift lesson ended by the hold', 20000);
    game.cursor -= 1;
    await sleep(1500); // through the crossing, as a player holds on
    await lift();
  });
  await lesson(game, 5, () => finger.tap(...at(ref.overlay)));
  await lesson(game, 6, () => finger.tap(...at(ref.nitro)));
}
