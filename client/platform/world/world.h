#pragma once
// The engine's world components: cameras, sprites, colliders, particles and animations.
#include "platform/world/animation.h"
#include "platform/world/animation_curve.h"
#include "platform/world/animator.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"
