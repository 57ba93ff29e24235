/*
 * Sends pointer events into a small engine and turns what arrives into text that a test can
 * compare. A test builds images, tiles and a camera, adds PointerLog components that share the
 * fixture's log, and then calls the input directly or ticks the engine. As those components append
 * to one vector, its order is the order of delivery across objects. On the 200 by 200 screen the
 * middle of the UI and the world origin meet at (100, 100).
 */
#pragma once
// Pieces for the pointer tests of the core and of the desktop's input source: a component that logs
// the pointer events it gets, and an engine with a pointer input and helpers for targets.
#include "platform/input/pointer_input.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/camera.h"
#include "platform/world/sprite_renderer.h"
#include "tests/platform/render_test_support.h"

#include <string>
#include <vector>

namespace desktop_test {

// Writes every pointer event it gets as "<object>.<event>".
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  explicit PointerLog(std::vector<std::string>& log) : _log(log) {}
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData& e) override {
    Note("begin-drag");
    lastDrag = e.position;
  }
  void OnDrag(PointerEventData& e) override {
    Note("drag");
    lastDrag = e.position;
  }
  void OnEndDrag(PointerEventData&) override { Note("end-drag"); }
  // Set by begin-drag and each drag but not by end-drag, so after a release it holds the last
  // position delivered as a drag.
  Vector2 lastDrag;

 private:
  void Note(const char* what) { _log.push_back(gameObject().name() + "." + what); }
  std::vector<std::string>& _log;
};

class PointerFixture : public EngineFixture {
 public:
  // The base is constructed first, so the engine exists by the time the input takes it.
  PointerFixture() : EngineFixture(200, 200), input(engine()) {}

  // MakeRect's default anchors are centred, so position is an offset from the middle of the
  // parent.
  Image& MakeImage(GameObject& parent, const std::string& name, Vector2 size, Vector2 position) {
    return MakeRect(parent, name, size, position).gameObject().AddComponent<Image>();
  }
  // The collider makes the tile hittable and the renderer supplies the order between overlapping
  // tiles. No sprite is set, and hits do not need one.
  GameObject& MakeTile(const std::string& name, Vector3 position, int sortingOrder = 0) {
    GameObject& tile = scene().CreateGameObject(name);
    tile.transform().SetPosition(position);
    tile.AddComponent<BoxCollider2D>();
    tile.AddComponent<SpriteRenderer>().sortingOrder = sortingOrder;
    return tile;
  }
  Camera& MakeCamera() {
    GameObject& object = scene().CreateGameObject("camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    // This is half the view height: 200 pixels over 2 * 1 units.
    camera.orthographicSize = 1;  // 100 pixels per world unit
    return camera;
  }

  PointerInput input;
  std::vector<std::string> log;
};

}  // namespace desktop_test
