#pragma once
// The game's globals brought back to their start state, floor by floor, so that every test starts
// from the state the program starts in and leaves nothing behind for the next. A floor's reset
// takes its own globals and then those of every floor below it, the highest first: what a global
// holds of the engine's objects, the device, the sound or the input devices is let go before the
// global is made again, and the floor's hook tables are emptied. Each floor's reset is in that
// floor's test support library (furrow_test_support_<floor>), so a test that reaches above its
// floor does not link.
//
// A fixture names the reset of the floor it tests in its ResetGlobals (StartDirTest, GlDeviceTest),
// which runs before the rest of its set-up, and in its tear-down after the fixture's own steps and
// before the device and the windows go. Every global a source folder declares is in its floor's
// reset (tests/layering/GameGlobalsTest.cpp).

namespace test {

void ResetCoreGlobals();
void ResetAudioGlobals();
void ResetRenderGlobals();
void ResetMeshGlobals();
void ResetCollisionGlobals();
// Deletes every object of the engine and ends its world, with the hooks as the test installed
// them, so that the collision records, bodies and machines that follow the objects are let go as
// the game lets them go: the resets of the world's floor and those above do it first.
void DeleteEngineObjects();
void ResetWorldGlobals();
void ResetVehiclesGlobals();
void ResetGameGlobals();
void ResetAppGlobals();

}  // namespace test
