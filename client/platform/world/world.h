#pragma once
// The engine's world components: cameras, sprites, colliders, particles, skeletons and animation curves.
#include "platform/world/animation_curve.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"
