// The runner kind codes: what the world, the layers, the statistics and
// the bodies' contact code switch on, one code per class family and the
// level element that makes it.
#pragma once

#include <cstdint>

enum RunnerKind : int16_t {
  kRunnerPlatform = 0,   // PlatformRunner, from Platform
  kRunnerImage = 1,      // VisualRunner, from Image
  kRunnerTrapezoid = 2,  // TrapezoidRunner, from Trapezoid
  kRunnerTrigger = 3,    // TriggerRunner and all its subclasses, from Trigger
  kRunnerItem = 4,       // ItemRunner and CoinRunner, from Item
  kRunnerModel = 5,      // ModelPrimitive and ModelPrimitiveAN, from Model
  kRunnerParticle = 6,   // ParticleRunner, from Particle
  kRunnerAnimation = 7,  // AnimationRunner and its subclass, from Animation
  kRunnerSpawn = 8,      // SpawnRunner, from Spawn
  kRunnerCamera = 9,     // CameraRunner, from Camera
};
