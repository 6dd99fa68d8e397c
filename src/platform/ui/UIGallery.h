#pragma once
#include <functional>
#include <string>
#include <vector>

namespace fr {

class Canvas;
class Transform;

// A showcase of every kind of UI part, one screen per page, written as PNGs for the docs and
// for looking at the toolkit with one's own eyes (`farerush --ui-gallery DIR`). The toolkit's
// pages come built in; the game adds its own pages (a demo of its panel stack, say) with AddPage
// from its own code, and they are written with the rest.
class UIGallery {
 public:
  // `build` fills a fresh full-screen canvas (its root transform is handed over).
  using PageBuilder = std::function<void(Transform* canvasRoot)>;
  static void AddPage(const std::string& name, PageBuilder build);
  static std::vector<std::string> PageNames();
  // Builds one page in the current world; null for an unknown name.
  static Canvas* BuildPage(const std::string& name);
  // Writes DIR/<page>.png for every page (needs a GPU context); returns how many were written.
  static int WriteAll(const std::string& dir);
};

}  // namespace fr
