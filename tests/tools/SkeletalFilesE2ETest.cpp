// The shipped skeletons (assets/Resources/Spine, written by tools/skeletal): each loads, names
// only sprites of the committed atlas, all on one page (a skeleton draws as one mesh), has the
// animations the game plays, and plays them through without a bad number.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/scene/Resources.h"
#include "platform/skeletal/AnimationState.h"
#include "platform/skeletal/Skeleton.h"
#include "platform/skeletal/SkeletonJson.h"

namespace fs = std::filesystem;

namespace fr {
namespace {

const fs::path kResources = fs::path(FR_SOURCE_DIR) / "assets/Resources";

// Maps each sprite name to the file name of its page. If two pages held the same name, the later
// page in the index would win.
std::map<std::string, std::string> AtlasPages() {
  std::map<std::string, std::string> pageOf;
  // The full-scale pages, as the index lists them (the half-scale set lays out the same).
  std::ifstream indexFile(kResources / "Atlas/index.json");
  const nlohmann::json index = nlohmann::json::parse(indexFile);
  for (const auto& p : index.at("pages")) {
    const std::string name = p.get<std::string>();
    std::ifstream in(kResources / "Atlas" / name);
    const nlohmann::json page = nlohmann::json::parse(in);
    for (const auto& [sprite, v] : page.at("sprites").items()) pageOf[sprite] = name;
  }
  return pageOf;
}

TEST(SkeletalFilesE2ETest, EveryShippedSkeletonLoadsAndPlays) {
  const auto pageOf = AtlasPages();
  ASSERT_FALSE(pageOf.empty());
  // Has to come before the Locate call in the loop, which looks up paths relative to these roots.
  Resources::SetRoots({kResources.string()});
  // These are minimum sets. A skeleton may have further animations, and one that is not listed
  // here is still loaded and played.
  const std::map<std::string, std::set<std::string>> wanted = {
      {"finger", {"zuo", "you", "changan", "dian", "xiahua"}},
      {"guider", {"idle", "talking"}},
      {"arrow", {"bob"}},
      {"unlock", {"newAnimation"}},
      {"upgrade", {"newAnimation"}},
  };
  std::set<std::string> seen;
  for (const auto& entry : fs::directory_iterator(kResources / "Spine")) {
    const std::string stem = entry.path().stem().string();
    const std::string path = "Spine/" + stem;
    SCOPED_TRACE(path);
    ASSERT_TRUE(Resources::Locate(path, ".json"));
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // The callback tells the parser whether a sprite name exists in the atlas. On failure data is
    // empty and error explains why.
    auto data = SkeletonJson::Parse(text.str(), path + ".json",
                                    [&](const std::string& s) { return pageOf.count(s) > 0; }, &error);
    ASSERT_TRUE(data) << error;
    seen.insert(stem);
    std::set<std::string> pages;
    for (const auto& a : data->attachments) pages.insert(pageOf.at(a.sprite));
    EXPECT_EQ(pages.size(), 1u) << "sprites spread over several atlas pages";
    // Guards the at() below, which throws for a skeleton that has no entry in wanted.
    if (wanted.count(stem)) {
      for (const std::string& anim : wanted.at(stem)) EXPECT_TRUE(data->FindAnimation(anim)) << anim;
    }
    for (const SkeletonAnimation& anim : data->animations) {
      // A fresh state and skeleton for each animation keep the pose and the completion count of
      // one from leaking into the next.
      AnimationState st(data);
      Skeleton sk(data);
      int completes = 0;
      st.onComplete = [&](int, const std::string&, int) { ++completes; };
      ASSERT_TRUE(st.SetAnimation(0, anim.name, false));
      EXPECT_GT(anim.duration, 0.1f) << anim.name;
      // Runs in 60 Hz steps to about 0.1 s past the end, so that rounding in the steps cannot
      // leave the animation unfinished. A 1 s animation gets about 67 updates.
      for (float t = 0; t <= anim.duration + 0.1f; t += 1 / 60.0f) {
        st.Update(1 / 60.0f);
        st.Apply(sk);
        Vector2 q[4];
        for (size_t s = 0; s < sk.slots().size(); ++s) {
          // A slot that yields no quad is skipped, as q then holds nothing to check for this
          // frame.
          if (!sk.AttachmentQuad(static_cast<int>(s), {100, 100}, q)) continue;
          for (const Vector2& p : q) {
            // An ASSERT, so the first NaN or infinity ends the test instead of repeating the
            // failure for every later frame.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << anim.name;
            // Everything stays within a phone-sized box about the origin.
            EXPECT_LT(std::fabs(p.x) + std::fabs(p.y), 1500) << anim.name;
          }
        }
      }
      // Played without looping, an animation must report its end once, even though updates
      // continue after it.
      EXPECT_EQ(completes, 1) << anim.name;
    }
  }
  // The loop sees only files that exist, so a missing skeleton shows up only here.
  for (const auto& [stem, anims] : wanted) EXPECT_TRUE(seen.count(stem)) << stem << " is not shipped";
}

}  // namespace
}  // namespace fr
