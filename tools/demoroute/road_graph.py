"""The road graph of a generated map scene: roads with their lengths and end crossings, the
crossings' arms, the trip markers; street distances for plan_route.py."""
import json, heapq, math
class Net:
    def __init__(self, scene):
        d = json.load(open(scene))
        objs = {o["name"]: o for o in d["objects"]}
        rn = {c["name"]: c for c in objs["Road Network"]["children"]}
        self.roads = {}
        for r in rn["Roads"]["children"]:
            c = next(x for x in r["components"] if x["type"] == "Road")
            pts = c["centerPoints"]
            L = sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))
            self.roads[r["name"]] = {"pts": pts, "len": L, "ends": [None, None]}
        self.cross = {}
        for x in rn["Connection Objects"]["children"]:
            c = next(y for y in x["components"] if y["type"] == "Crossing")
            arms = [a["road"]["ref"].split("/")[-1] for a in c["arms"] if "road" in a]
            self.cross[x["name"]] = arms
            pos = x.get("position", [0, 0, 0])  # the scene leaves out a position at the origin
            for a in arms:
                r = self.roads[a]
                i = 0 if math.dist(pos, r["pts"][0]) < math.dist(pos, r["pts"][-1]) else 1
                r["ends"][i] = x["name"]
        self.markers = {}
        def walk(o, path):
            for ch in o.get("children", []):
                p = path + "/" + ch["name"]
                self.markers[p] = ch.get("position", [0, 0, 0])
                walk(ch, p)
        walk(objs["Markers"], "Markers")
    def road_of(self, pos):
        best = None
        for n, r in self.roads.items():
            d = min(math.dist([pos[0], pos[2]], [p[0], p[2]]) for p in r["pts"])
            if best is None or d < best[0]: best = (d, n)
        return best[1]
    def cost_from(self, road, reverse, goal):
        """Remaining street distance driving `road` (reverse: toward point 0) to reach `goal`."""
        if road == goal: return 0
        c0 = self.roads[road]["ends"][0 if reverse else 1]
        return self.roads[road]["len"] + self.dist(c0, road, goal)[0]
    def dist(self, cross, came, goal):
        # Dijkstra over (crossing, road came by); returns (cost, first road)
        pq = [(0, cross, came, None)]
        seen = set()
        while pq:
            c, x, via, first = heapq.heappop(pq)
            if (x, via) in seen: continue
            seen.add((x, via))
            for r in self.cross.get(x, []):
                if r == via: continue
                f = first or r
                if r == goal: return (c + self.roads[r]["len"] / 2, f)
                ends = self.roads[r]["ends"]
                other = ends[1] if ends[0] == x else ends[0]
                if other: heapq.heappush(pq, (c + self.roads[r]["len"], other, r, f))
        return (1e9, None)
