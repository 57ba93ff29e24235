#pragma once
// The frame loop's pluggable systems. The desktop build installs a real input source, trigger
// contact step and renderer; without them (headless) the engine skips those steps.
namespace Zorbel::Platform {

class BoxCollider2D;
class Engine;

// Reads the frame's input (window events, pointer, keys) at the start of each tick.
class IInputSource {
 public:
  virtual ~IInputSource() = default;
  virtual void PollInput(Engine& engine) = 0;
};

// Finds the frame's 2D trigger contacts and tells the components involved.
class ITriggerStep {
 public:
  virtual ~ITriggerStep() = default;
  virtual void StepContacts(Engine& engine) = 0;
  // A collider of the engine's scene is being disabled or destroyed (called by the collider while it
  // still exists); a step that keeps no contacts has nothing to do.
  virtual void ColliderLeaving(BoxCollider2D& collider) { (void)collider; }
};

// Draws the frame.
class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual void Render(Engine& engine) = 0;
};

}  // namespace Zorbel::Platform
