// Height queries on a city-sized ground mesh: the game's rectangle tree against a scan of every
// triangle and against Boost.Geometry's packed R-tree holding the same triangle boxes.
//
// Each benchmark runs the same fixed set of random positions; the reported time is per
// query. Run with --benchmark_repetitions=9 for medians (the default below does that).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "platform/Log.h"
#include "platform/Random.h"
#include "world/SampleMeshHeight.h"
#include "world/Utils.h"

using namespace fr;

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BValue = std::pair<BBox, uint32_t>;
using BTree = bgi::rtree<BValue, bgi::quadratic<16>>;

constexpr int kGrid = 224;      // cells per side: 2 * 224 * 224 = 100,352 ground triangles
constexpr float kCell = 4.0f;   // world units per cell: a 896 x 896 map
constexpr int kQueries = 4096;

// An indexed mesh: every three entries of triangles name the corners of one triangle in vertices.
// The samplers, the full scan and the Boost tree all read this layout, so a triangle's number
// times three gives its first index.
struct Ground {
  std::vector<Vector3> vertices;
  std::vector<int32_t> triangles;
  size_t TriangleCount() const { return triangles.size() / 3; }
};

// The two waves add up to at most 2.5 + 1.2 = 3.7, so the ground stays between -3.7 and 3.7 and
// the decks, 8 higher, stay below 11.7.
float Hill(float x, float z) {
  return 2.5f * std::sin(x * 0.013f) * std::cos(z * 0.011f) + 1.2f * std::sin((x + z) * 0.031f);
}

// A grid with gentle hills, plus raised decks (flyovers) crossing it, so some positions have
// two surfaces.
Ground MakeGround() {
  Ground g;
  // Both loops include kGrid because n cells need n + 1 corners a side: 225 * 225 = 50,625
  // vertices, stored row by row with x running fastest.
  for (int j = 0; j <= kGrid; ++j)
    for (int i = 0; i <= kGrid; ++i) {
      const float x = static_cast<float>(i) * kCell, z = static_cast<float>(j) * kCell;
      g.vertices.push_back({x, Hill(x, z), z});
    }
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      // A row holds kGrid + 1 vertices, so c and d lie one row further along z. For i = 1, j = 0
      // the corners are a = 1, b = 2, c = 226, d = 227, and the two triangles share the edge b-c.
      const int32_t a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
      g.triangles.insert(g.triangles.end(), {a, c, b, b, c, d});
    }
  // Twelve flyovers, 8 units wide and 400 long, alternately along x and along z.
  for (int k = 0; k < 12; ++k) {
    // The last deck starts at 40 + 70 * 11 = 810 and ends at 818, still inside the 896 unit map.
    const float offset = 40.0f + 70.0f * static_cast<float>(k);
    for (int s = 0; s < 100; ++s) {
      const float a0 = 200.0f + 4.0f * static_cast<float>(s), a1 = a0 + 4.0f;
      Vector3 q[4];
      if (k % 2 == 0) {
        q[0] = {a0, 0, offset}, q[1] = {a1, 0, offset}, q[2] = {a1, 0, offset + 8},
        q[3] = {a0, 0, offset + 8};
      } else {
        q[0] = {offset, 0, a0}, q[1] = {offset + 8, 0, a0}, q[2] = {offset + 8, 0, a1},
        q[3] = {offset, 0, a1};
      }
      // Taken before the four corners are appended, so it is the index of q[0]; the first deck
      // piece gets 50,625. Pieces do not share vertices with their neighbours.
      const auto base = static_cast<int32_t>(g.vertices.size());
      for (Vector3& v : q) {
        // Each corner follows the hill below it, so adjoining pieces meet at equal heights
        // although their vertices are separate.
        v.y = Hill(v.x, v.z) + 8.0f;
        g.vertices.push_back(v);
      }
      // Two triangles per piece, 12 * 100 * 2 = 2,400 in all, which brings the mesh to 102,752
      // triangles.
      g.triangles.insert(g.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return g;
}

// Built on the first call and shared from then on, so every method under test answers from the
// same triangles.
const Ground& TheGround() {
  static const Ground g = MakeGround();
  return g;
}

// The fixed seed keeps the positions equal from run to run. The braces evaluate the three draws
// from left to right, so x, y and z take the random numbers in a set order.
const std::vector<Vector3>& Queries() {
  static const std::vector<Vector3> q = [] {
    RandomStream rng(42);
    std::vector<Vector3> out;
    const float size = kGrid * kCell;
    for (int i = 0; i < kQueries; ++i)
      out.push_back({rng.Range(0.0f, size), rng.Range(-20.0f, 20.0f), rng.Range(0.0f, size)});
    return out;
  }();
  return q;
}

SampleMeshHeight& TheSampler() {
  static SampleMeshHeight* s = [] {
    // Never deleted: the sampler and its tree live until the process ends, so the references and
    // node pointers handed out here stay usable.
    auto* sampler = new SampleMeshHeight();  // a plain object here: no scene needed to index
    sampler->Init(TheGround().vertices, TheGround().triangles, "Terrain");
    return sampler;
  }();
  return *s;
}

// The boxes cover x and z only, since a height query is a vertical line. Each value carries the
// triangle's number rather than its corners, and BoostHeight looks those up again.
const BTree& TheBoostTree() {
  static const BTree tree = [] {
    const Ground& g = TheGround();
    std::vector<BValue> values;
    for (size_t i = 0; i < g.TriangleCount(); ++i) {
      const Vector3& a = g.vertices[g.triangles[3 * i]];
      const Vector3& b = g.vertices[g.triangles[3 * i + 1]];
      const Vector3& c = g.vertices[g.triangles[3 * i + 2]];
      const BPoint lo(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}));
      const BPoint hi(std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z}));
      values.emplace_back(BBox(lo, hi), static_cast<uint32_t>(i));
    }
    return BTree(values.begin(), values.end());  // the packing constructor
  }();
  return tree;
}

// Highest hit of the vertical line through p on one triangle set, the way the sampler does it.
struct Highest {
  // Needed beside best because ground below zero is normal here, so best = 0 cannot stand for "no
  // hit yet".
  bool found = false;
  float best = 0;
  void Test(const Vector3& start, const Vector3& a, const Vector3& b, const Vector3& c) {
    float t = 0, u = 0, v = 0;
    if (!Utils::IntersectTriangle(start, Vector3::up(), a, b, c, t, u, v)) return;
    // u and v weigh b and c, and a gets the rest. With u = 0.25, v = 0.5 and corner heights 0, 4
    // and 2 the hit lies at 0 + 1 + 1 = 2.
    const float y = ((1 - u - v) * a + u * b + v * c).y;
    // The first hit is taken whatever its sign; compared with the initial 0 alone, a height of
    // -1.5 would be lost.
    if (!found || y > best) best = y;
    found = true;
  }
  // A miss gives 0, which a caller cannot tell from ground at height 0.
  float Result() const { return found ? best : 0.0f; }
};

float BruteForceHeight(const Vector3& p) {
  const Ground& g = TheGround();
  // Query heights lie within 20 of zero, so the upward line starts at -980 or lower, beneath all
  // of the ground and decks, and meets every surface above the position.
  const Vector3 start{p.x, p.y - 1000, p.z};
  Highest h;
  for (size_t i = 0; i + 2 < g.triangles.size(); i += 3)
    h.Test(start, g.vertices[g.triangles[i]], g.vertices[g.triangles[i + 1]],
           g.vertices[g.triangles[i + 2]]);
  return h.Result();
}

// The pointer tree walked directly (its own Search, then the triangles of each leaf): what the
// sampler did before it queried the flattened copy.
float TreeWalkHeight(const Vector3& p) {
  // Static so that its storage can be reused between queries; this also means that two threads
  // must not run this function at once.
  static std::vector<RNode*> leaves;
  MeshRTree& tree = *TheSampler().tree();
  const Vector3 start{p.x, p.y - 1000, p.z};
  tree.Search(start, leaves);
  Highest h;
  for (const RNode* leaf : leaves)
    for (const VertexRect& tri : leaf->GetDatas()) {
      // A triangle dropped here never reaches the intersection test, so it has to pass both tests
      // for its height to count.
      if (!tri.HoldsOnGround(start)) continue;
      h.Test(start, tri.vertexs[0], tri.vertexs[1], tri.vertexs[2]);
    }
  return h.Result();
}

float BoostHeight(const Vector3& p) {
  const Ground& g = TheGround();
  std::vector<BValue> hits;  // a fresh list per query, as the sampler's
  TheBoostTree().query(bgi::intersects(BPoint(p.x, p.z)), std::back_inserter(hits));
  const Vector3 start{p.x, p.y - 1000, p.z};
  Highest h;
  for (const BValue& v : hits) {
    // Triangle 7, for example, has its corner indices at 21, 22 and 23. A box hit is only a
    // candidate, because a triangle does not fill its box; Test decides.
    const size_t i = 3 * v.second;
    h.Test(start, g.vertices[g.triangles[i]], g.vertices[g.triangles[i + 1]],
           g.vertices[g.triangles[i + 2]]);
  }
  return h.Result();
}

void BM_RTree(benchmark::State& state) {
  SampleMeshHeight& s = TheSampler();
  const auto& q = Queries();
  size_t i = 0;
  int64_t steps = 0, tested = 0, n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.SampleHeight(q[i]));
    // The sampler's step count and leaf list describe its latest query, so they are read before
    // the next one. Reading them is part of the timed loop.
    steps += s.searchPointCostStep;
    for (const RNode* leaf : s.lastSearchAroundData)
      tested += static_cast<int64_t>(leaf->GetDatas().size());
    ++n;
    i = (i + 1) % q.size();
  }
  state.counters["nodes/query"] = static_cast<double>(steps) / static_cast<double>(n);
  state.counters["tris/query"] = static_cast<double>(tested) / static_cast<double>(n);
}

void BM_RTreePointerWalk(benchmark::State& state) {
  // Makes sure the sampler exists before timing starts, so its construction cannot fall into the
  // first measured query.
  TheSampler();
  const auto& q = Queries();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TreeWalkHeight(q[i]));
    i = (i + 1) % q.size();
  }
}

void BM_BruteForce(benchmark::State& state) {
  const auto& q = Queries();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BruteForceHeight(q[i]));
    i = (i + 1) % q.size();
  }
}

void BM_BoostPackedRTree(benchmark::State& state) {
  TheBoostTree();
  const auto& q = Queries();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BoostHeight(q[i]));
    i = (i + 1) % q.size();
  }
}

// Per-query spread: each position timed on its own, one pass over the set per iteration, so
// the quantiles show how uneven the leaves make the queries (the clock read costs ~20 ns).
template <class Query>
void Quantiles(benchmark::State& state, Query query) {
  const auto& q = Queries();
  std::vector<double> ns;
  ns.reserve(q.size());
  for (auto _ : state) {
    // Each pass starts afresh, so the quantiles describe the last iteration only; the reserved
    // storage is kept and no push_back has to grow it.
    ns.clear();
    for (const Vector3& p : q) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(query(p));
      const auto t1 = std::chrono::steady_clock::now();
      ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
  }
  std::sort(ns.begin(), ns.end());
  auto at = [&](double f) {
    // The position is cut down to a whole index without interpolation: with 4,096 samples p50
    // reads entry 2,047, p90 entry 3,685 and p99 entry 4,054. The list must not be empty, as
    // size() - 1 would wrap around.
    return ns[static_cast<size_t>(f * static_cast<double>(ns.size() - 1))];
  };
  state.counters["p50_ns"] = at(0.5);
  state.counters["p90_ns"] = at(0.9);
  state.counters["p99_ns"] = at(0.99);
}

void BM_RTreeQuantiles(benchmark::State& state) {
  SampleMeshHeight& s = TheSampler();
  Quantiles(state, [&s](const Vector3& p) { return s.SampleHeight(p); });
}

void BM_BoostPackedRTreeQuantiles(benchmark::State& state) {
  TheBoostTree();
  Quantiles(state, [](const Vector3& p) { return BoostHeight(p); });
}

void BM_BuildRTree(benchmark::State& state) {
  const Ground& g = TheGround();
  for (auto _ : state) {
    // Local to the iteration, so destroying the tree is timed together with building it.
    MeshRTree tree;
    tree.FastBuildFromMesh(g.vertices, g.triangles, 15, 15, "Terrain");
    benchmark::DoNotOptimize(tree.root);
  }
}

void BM_BuildBoostPackedRTree(benchmark::State& state) {
  const Ground& g = TheGround();
  for (auto _ : state) {
    // Collecting the boxes is timed too, because the other build also starts from the bare
    // vertices and triangles.
    std::vector<BValue> values;
    values.reserve(g.TriangleCount());
    for (size_t i = 0; i < g.TriangleCount(); ++i) {
      const Vector3& a = g.vertices[g.triangles[3 * i]];
      const Vector3& b = g.vertices[g.triangles[3 * i + 1]];
      const Vector3& c = g.vertices[g.triangles[3 * i + 2]];
      values.emplace_back(BBox(BPoint(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z})),
                               BPoint(std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z}))),
                          static_cast<uint32_t>(i));
    }
    BTree tree(values.begin(), values.end());
    benchmark::DoNotOptimize(tree.size());
  }
}

BENCHMARK(BM_RTree)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RTreePointerWalk)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BruteForce)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostPackedRTree)->Repetitions(9)->ReportAggregatesOnly(true);
// One iteration is a whole pass over 4,096 positions, so the reported time is per pass, unlike the
// per-query benchmarks above.
BENCHMARK(BM_RTreeQuantiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostPackedRTreeQuantiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBoostPackedRTree)->Unit(benchmark::kMillisecond);

// How the bulk build shaped the tree, and whether all three answer alike.
void PrintTreeShape() {
  const SampleMeshHeight& s = TheSampler();
  std::map<size_t, size_t> leavesBySize;
  size_t leaves = 0, inner = 0, oversized = 0, oversizedTris = 0, maxDepth = 0;
  std::vector<const RNode*> stack{s.tree()->root};
  while (!stack.empty()) {
    const RNode* n = stack.back();
    stack.pop_back();
    maxDepth = std::max(maxDepth, static_cast<size_t>(n->heap));
    if (n->IsLeaf()) {
      ++leaves;
      const size_t k = n->GetDatas().size();
      if (k > 15) {
        ++oversized;
        oversizedTris += k;
      }
      // The key is the bucket's upper bound, with 100000 standing for everything above 240: a leaf
      // of 40 triangles goes to 60, one of 300 to 100000.
      ++leavesBySize[k <= 15 ? 15 : (k <= 60 ? 60 : (k <= 240 ? 240 : 100000))];
    } else {
      ++inner;
    }
    for (const RNode* c : n->children) stack.push_back(c);
  }
  const size_t total = TheGround().TriangleCount();
  std::printf("ground: %zu triangles; tree: %zu inner nodes, %zu leaves, depth %zu\n", total,
              inner, leaves, maxDepth);
  // operator[] adds a missing bucket with a count of zero, so sizes that never occurred print as
  // 0.
  std::printf("leaves by size: <=15: %zu, 16-60: %zu, 61-240: %zu, >240: %zu\n",
              leavesBySize[15], leavesBySize[60], leavesBySize[240], leavesBySize[100000]);
  const double share = 100.0 * static_cast<double>(oversizedTris) / static_cast<double>(total);
  std::printf("leaves over 15 triangles: %zu, holding %zu triangles (%.1f%%)\n", oversized,
              oversizedTris, share);
  int mismatches = 0;
  // Only the first 256 positions, because the full scan tests all 102,752 triangles for each,
  // about 26 million tests.
  for (size_t i = 0; i < 256; ++i) {
    const Vector3& p = Queries()[i];
    const float a = TheSampler().SampleHeight(p), b = BruteForceHeight(p), c = BoostHeight(p);
    // Compared exactly, without a tolerance; a position counts once however many of the three
    // differ.
    if (a != b || b != c) ++mismatches;
  }
  std::printf("answers differing between the sampler, a full scan and Boost on 256 positions: %d\n", mismatches);
  int walkMismatches = 0;
  for (const Vector3& p : Queries())
    if (TheSampler().SampleHeight(p) != TreeWalkHeight(p)) ++walkMismatches;
  std::printf("answers differing between the flattened and the pointer tree on all %zu positions: %d\n\n",
              Queries().size(), walkMismatches);
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first so that building the sampler is already covered by the setting.
  Log::SetStderr(false);
  // Also builds the ground, the queries and both trees, so the benchmarks find them ready.
  PrintTreeShape();
  // Removes the flags the library knows from argv; anything left over is reported on the next line
  // and ends the program before a benchmark runs.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
