#pragma once
#include <vector>

namespace fr {

class Component;
class Graphic;
class CanvasGroup;
class Mask;
class LayoutGroup;
class ContentSizeFitter;
class SafeArea;

// The UI components of one object, found once and found again only when the object's
// component list changes (the layout pass visits every object every frame).
struct UINodeParts {
  Graphic* graphic = nullptr;
  CanvasGroup* group = nullptr;
  Mask* mask = nullptr;
  LayoutGroup* layout = nullptr;
  ContentSizeFitter* fitter = nullptr;
  SafeArea* safe = nullptr;

  std::vector<const Component*> key;  // the component list they were found in
};

}  // namespace fr
