/*
 * Turns raw pointer presses, moves and releases into handler calls on scene objects. Each pointer
 * id has a lasting record. A press stores in it which objects take the press, the click and the
 * drag, and later events go to those stored objects even when the pointer has moved off them.
 * Hover is tracked apart from this, as the chain of objects from the one hit up to its root.
 * Handlers may destroy objects, so the records hold weak references that are looked up again at
 * the time of use.
 */
#include "platform/input/pointer_input.h"

#include "platform/draw_order.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input/input_state.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/camera.h"
#include "platform/world/sprite_renderer.h"

#include <algorithm>
#include <utility>

namespace Zorbel::Platform {

namespace {

// The object itself or its nearest parent with an active and enabled component implementing I.
template <class I>
GameObject* FindHandler(GameObject* object) {
  for (GameObject* o = object; o != nullptr; o = o->parent()) {
    for (const auto& component : o->components()) {
      // An object whose matching components are all disabled is passed over, and the search goes
      // on with its parent.
      if (dynamic_cast<I*>(component.get()) && component->isActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

// Calls every active and enabled component of the object implementing I.
template <class I, class Call>
void Execute(GameObject* object, Call call) {
  if (!object || object->destroyRequested()) return;
  const auto& components = object->components();
  // Walks by index and reads the size anew each round, because a handler may add components to
  // this object and that would invalidate iterators.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (auto* handler = dynamic_cast<I*>(c); handler && c->isActiveAndEnabled()) call(*handler);
  }
}

bool Contains(const std::vector<WeakRef<GameObject>>& chain, const GameObject* object) {
  return std::any_of(chain.begin(), chain.end(), [object](const WeakRef<GameObject>& w) { return w.Get() == object; });
}

}  // namespace

int64_t PointerInput::EventFrame() const {
  // Inside a tick (the input step) an event counts for this frame, between ticks for the next.
  int64_t frame = _engine.clock().frameCount();
  // At frame 41 an event inside the tick is stamped 41, one between ticks 42. Stamped 41 there,
  // the press would be missed by code that polls, since that frame has already run.
  return _engine.inTick() ? frame : frame + 1;
}

PointerInput::PointerInput(Engine& engine) : _engine(engine) {
  // PointerFor hands out references into this vector, and they go stale when it has to grow; the
  // reserve leaves room for four pointers before that.
  _pointers.reserve(4);
  _candidates.reserve(128);
  _colliders.reserve(32);
  _chain.reserve(16);
}

PointerInput::Pointer& PointerInput::PointerFor(int64_t id) {
  for (Pointer& p : _pointers) {
    if (p.data.pointerId == id) return p;
  }
  // Records are not removed, so an id that comes back continues from its last position, and its
  // next delta is measured from there.
  Pointer& fresh = _pointers.emplace_back();
  fresh.data.pointerId = id;
  return fresh;
}

// Gathers graphics parent first, then children in order, so later entries lie on top of earlier
// ones and RaycastUi can read the list from the back. An inactive object ends the descent for its
// whole subtree.
void PointerInput::CollectUiCandidates(GameObject& object, const Camera* camera, Vector2 screen) {
  if (!object.activeSelf() || object.destroyRequested()) return;
  if (RectMask2D* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled()) {
    RectTransform* rect = object.GetComponent<RectTransform>();
    // A point outside the mask rules out this object's own graphics and everything below it.
    if (rect && !RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, camera)) return;
  }
  for (const auto& component : object.components()) {
    if (auto* graphic = dynamic_cast<Graphic*>(component.get());
        graphic && graphic->enabled() && graphic->raycastTarget) {
      _candidates.push_back(graphic);
    }
  }
  for (GameObject* child : object.children()) CollectUiCandidates(*child, camera, screen);
}

PointerHit PointerInput::RaycastUi(Vector2 screen) {
  // Canvases drawn last are on top: walk the frame's draw order backwards.
  const auto& steps = _engine.drawOrder().steps();
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (step->kind != DrawOrder::StepKind::Canvas) continue;
    Canvas& canvas = *static_cast<Canvas*>(step->component);
    const Camera* camera = step->camera;
    // A canvas without a camera has no viewport to test, so it is searched for every screen point.
    if (!canvas.isActiveAndEnabled() || (camera && !camera->pixelRect().Contains(screen))) continue;
    _candidates.clear();
    CollectUiCandidates(canvas.gameObject(), camera, screen);
    for (auto it = _candidates.rbegin(); it != _candidates.rend(); ++it) {
      Graphic* graphic = *it;
      RectTransform* rect = graphic->rectTransform();
      if (!rect || !RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, camera)) continue;
      // A graphic that does not block lets the search continue with what lies beneath it, in this
      // canvas or in one drawn earlier.
      if (!CanvasGroup::EffectiveBlocksRaycasts(graphic->gameObject())) continue;
      return {&graphic->gameObject(), camera,
              RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screen, camera)};
    }
  }
  return {};
}

// The step index serves as a rank: a higher one is drawn later and so lies on top, and -1 sorts
// below every drawn sprite.
int PointerInput::DrawPositionOf(const BoxCollider2D& collider, size_t begin, size_t end) const {
  const SpriteRenderer* sprite = collider.GetComponent<SpriteRenderer>();
  if (!sprite) return -1;
  const auto& steps = _engine.drawOrder().steps();
  for (size_t i = end; i-- > begin;) {
    if (steps[i].component == sprite) return static_cast<int>(i);
  }
  return -1;
}

PointerHit PointerInput::RaycastWorld(Vector2 screen) {
  Scene& scene = _engine.scene();
  // Cameras drawn last (highest depth) first; within a camera's run, the sprite drawn last.
  const auto& steps = _engine.drawOrder().steps();
  size_t end = steps.size();
  for (size_t i = steps.size(); i-- > 0;) {
    const DrawOrder::Step& step = steps[i];
    // Going backwards, a camera's end step is met before its begin step, so at the begin step [i,
    // end) spans that camera's run. With begin 0, sprites 1 and 2 and end 3, the range is [0, 3).
    if (step.kind == DrawOrder::StepKind::CameraEnd) end = i;
    if (step.kind != DrawOrder::StepKind::CameraBegin) continue;
    const Camera& camera = *step.camera;
    if (!camera.isActiveAndEnabled() || !camera.pixelRect().Contains(screen)) continue;
    Vector3 world = camera.ScreenToWorldPoint({screen.x, screen.y, 0});
    _colliders.clear();
    Physics2D::OverlapPointAll(scene, world.xy(), camera.cullingMask, _colliders);
    if (_colliders.empty()) continue;
    // Colliders whose sprite is not drawn lie under the drawn ones, the nearest to the camera first.
    auto key = [&](const BoxCollider2D* c) {
      // Pairs compare by draw position first, and depth decides between equal ones. Two undrawn
      // colliders at z 2 and z 5 get (-1, -2) and (-1, -5); the first is greater, so the one at z
      // 2 wins.
      return std::make_pair(DrawPositionOf(*c, i, end), -c->transform().position().z);
    };
    BoxCollider2D* best = _colliders.front();
    auto bestKey = key(best);
    for (BoxCollider2D* c : _colliders) {
      // The strict comparison keeps the collider found first when keys are equal.
      if (auto k = key(c); bestKey < k) {
        best = c;
        bestKey = k;
      }
    }
    return {&best->gameObject(), &camera, {world.x, world.y, best->transform().position().z}};
  }
  return {};
}

PointerHit PointerInput::Raycast(Vector2 screen) {
  PointerHit hit = RaycastUi(screen);
  return hit.object ? hit : RaycastWorld(screen);
}

void PointerInput::FillHit(Pointer& pointer, const PointerHit& hit) {
  pointer.data.eventCamera = hit.camera;
  // A miss clears the event camera but leaves the last world position in place.
  if (hit.object) pointer.data.worldPosition = hit.worldPosition;
}

void PointerInput::UpdateHover(Pointer& pointer, GameObject* hit) {
  GameObject* old = pointer.hoverChain.empty() ? nullptr : pointer.hoverChain.front().Get();
  // If the hovered object was destroyed, old is null while the chain still has entries. The update
  // must then run even for a null hit, or the surviving parents would not hear their exit.
  if (old == hit && (hit != nullptr || pointer.hoverChain.empty())) return;
  _chain.clear();
  for (GameObject* o = hit; o != nullptr; o = o->parent()) _chain.emplace_back(o);
  // Leaving objects hear exit (from the old hit upwards), arriving ones enter (from the new hit up).
  for (const WeakRef<GameObject>& w : pointer.hoverChain) {
    GameObject* o = w.Get();
    if (o && !Contains(_chain, o))
      Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer.data); });
  }
  // Objects in both chains hear nothing: moving from child B to child C of the same parent A sends
  // exit to B and enter to C, and A stays hovered.
  for (const WeakRef<GameObject>& w : _chain) {
    GameObject* o = w.Get();
    if (o && !Contains(pointer.hoverChain, o)) {
      pointer.data.pointerEnter = o;
      Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer.data); });
    }
  }
  // Swapping keeps the storage of both vectors for reuse; the old chain left in _chain is cleared
  // by the next update.
  pointer.hoverChain.swap(_chain);
  pointer.data.pointerEnter = hit;
}

void PointerInput::PointerDown(int64_t pointerId, Vector2 screen, int button) {
  Pointer& pointer = PointerFor(pointerId);
  // Recorded ahead of the pressed check, so polling code also sees a second button that raises no
  // events here.
  Input::RecordDown(pointerId, button, screen, EventFrame());
  if (pointer.pressed) return;  // a second button while one is held
  PointerEventData& e = pointer.data;
  e.delta = screen - e.position;
  e.position = screen;
  e.pressPosition = screen;
  e.button = button;
  PointerHit hit = Raycast(screen);
  FillHit(pointer, hit);
  // A finger has no position before it touches, so its hover starts with the press and PointerUp
  // ends it.
  if (pointerId >= 0) UpdateHover(pointer, hit.object);
  GameObject* down = FindHandler<IPointerDownHandler>(hit.object);
  GameObject* click = FindHandler<IPointerClickHandler>(hit.object);
  GameObject* drag = FindHandler<IDragHandler>(hit.object);
  pointer.pressed = true;
  // Without a down handler the click handler's object becomes the pressed one, and it then also
  // receives the release if it handles that.
  pointer.press = down ? down : click;
  pointer.click = click;
  pointer.drag = drag;
  e.pointerPress = pointer.press.Get();
  e.pointerDrag = drag;
  e.dragging = false;
  e.eligibleForClick = true;
  Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void PointerInput::PointerMove(int64_t pointerId, Vector2 screen) {
  Pointer& pointer = PointerFor(pointerId);
  PointerEventData& e = pointer.data;
  Input::RecordMove(pointerId, screen);
  e.delta = screen - e.position;
  e.position = screen;
  PointerHit hit = Raycast(screen);
  FillHit(pointer, hit);
  if (pointerId < 0) UpdateHover(pointer, hit.object);
  GameObject* drag = pointer.drag.Get();
  if (!pointer.pressed || !drag) return;
  // A press at (100, 100) moved to (106, 108) has gone exactly 10 pixels, which starts the drag.
  // From then on the press can't become a click, even if the pointer returns.
  if (!e.dragging && Vector2::Distance(screen, e.pressPosition) >= DragThreshold) {
    e.dragging = true;
    e.eligibleForClick = false;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
  }
  // Looked up again because OnBeginDrag may have destroyed the object. The first OnDrag follows in
  // the same move as the begin.
  if (e.dragging && (drag = pointer.drag.Get())) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void PointerInput::PointerUp(int64_t pointerId, Vector2 screen, int button) {
  Pointer& pointer = PointerFor(pointerId);
  PointerEventData& e = pointer.data;
  Input::RecordUp(pointerId, button, screen, EventFrame());
  // Releasing a button other than the one that began the press leaves the press running.
  if (!pointer.pressed || button != e.button) return;
  e.delta = screen - e.position;
  e.position = screen;
  PointerHit hit = Raycast(screen);
  FillHit(pointer, hit);
  Execute<IPointerUpHandler>(pointer.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit.object);
  // Press and release may hit different children, as long as both lead up to the same click
  // handler.
  if (e.eligibleForClick && clickTarget && clickTarget == pointer.click.Get()) {
    ++e.clickCount;
    Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (e.dragging) Execute<IEndDragHandler>(pointer.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  // Cleared after the handlers have run, so that they still see the pressed object and the drag
  // flag in the event.
  pointer.pressed = false;
  pointer.press.Reset();
  pointer.click.Reset();
  pointer.drag.Reset();
  e.pointerPress = nullptr;
  e.pointerDrag = nullptr;
  e.dragging = false;
  e.eligibleForClick = false;
  if (pointerId >= 0) UpdateHover(pointer, nullptr);
}

void PointerInput::PointerCancel(int64_t pointerId) {
  Pointer& pointer = PointerFor(pointerId);
  PointerEventData& e = pointer.data;
  if (!pointer.pressed) return;
  // The platform gives no position or button here, so the last known position and the button of
  // the press stand in for them.
  Input::RecordUp(pointerId, e.button, e.position, EventFrame());
  Execute<IPointerUpHandler>(pointer.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (e.dragging) Execute<IEndDragHandler>(pointer.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  pointer.pressed = false;
  pointer.press.Reset();
  pointer.click.Reset();
  pointer.drag.Reset();
  e.dragging = false;
  e.eligibleForClick = false;
}

}  // namespace Zorbel::Platform
