#!/usr/bin/env python3
"""Keeps the includes between the folders of client/ and platform/ pointing down.

scripts/layers.txt names the layers, bottom first; a file may include its own layer and those
below it. An include of a layer above is an error unless scripts/layer-exceptions.txt lists it
(those are reported and accepted); so is a circle among the folders' includes, and a file of
client/ or platform/ that no layer holds. Every error names the file, its line and the include.

  layers.py            check (exit 1 on an error)
  layers.py --graph    print the include graph between the folders and its circles
"""
import argparse
import collections
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:client|platform)/[^"]+)"')
TOPS = ("client", "platform")


class Layers:
    """The units (a folder, or the files of a folder given by patterns) and their layers."""

    def __init__(self, path):
        self.order = []  # layer names, bottom first
        self.folders = {}  # folder -> layer index
        self.patterns = []  # (pattern, unit, layer index), tried before the folders
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, sep, units = line.partition(":")
            if not sep or not units.split():
                sys.exit(f"{path}:{number}: expected 'layer: folder ...'")
            layer = len(self.order)
            self.order.append(name.strip())
            for unit in units.split():
                if any(c in unit for c in "*?["):
                    folder = unit.rsplit("/", 1)[0]
                    self.patterns.append((unit, f"{folder}[{name.strip()}]", layer))
                else:
                    self.folders[unit.rstrip("/")] = layer

    def unit_of(self, path):
        """(unit, layer index) of a file of the tree, or None when no layer holds it."""
        for pattern, unit, layer in self.patterns:
            if fnmatch.fnmatchcase(path, pattern):
                return unit, layer
        folder = path.rsplit("/", 1)[0]
        if folder in self.folders:
            return folder, self.folders[folder]
        return None


def sources(root):
    for top in TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def includes(root):
    """(file, line number, included path) for every include of client/ or platform/."""
    for rel, full in sources(root):
        with open(full, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                found = INCLUDE.match(line)
                if found:
                    yield rel, number, found.group(1)


def read_exceptions(path):
    known = {}
    if not os.path.exists(path):
        return known
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        text, _, why = line.partition("#")
        fields = text.split()
        if not fields:
            continue
        if len(fields) != 3 or fields[1] != "->" or not why.strip():
            sys.exit(f"{path}:{number}: expected 'file -> included  # why'")
        known[(fields[0], fields[2])] = number
    return known


def circles(edges):
    """The strongly connected parts of more than one unit (Tarjan, without recursion)."""
    graph = collections.defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
        graph.setdefault(b, set())
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, rest = work[-1]
            step = next(rest, None)
            if step is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    part = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        part.append(member)
                        if member == node:
                            break
                    if len(part) > 1:
                        found.append(sorted(part))
            elif step not in index:
                index[step] = low[step] = len(index)
                stack.append(step)
                on_stack.add(step)
                work.append((step, iter(sorted(graph[step]))))
            elif step in on_stack:
                low[node] = min(low[node], index[step])
    return found


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def graph(root, layers):
    pairs = collections.Counter()
    for rel, _, target in includes(root):
        a = layers.unit_of(rel) if layers else None
        b = layers.unit_of(target) if layers else None
        a = a[0] if a else folder_of(rel)
        b = b[0] if b else folder_of(target)
        if a != b:
            pairs[(a, b)] += 1
    units = sorted({u for pair in pairs for u in pair})
    print(f"{len(units)} folders, {len(pairs)} include pairs between folders, "
          f"{sum(pairs.values())} include lines between folders")
    for part in circles(pairs):
        print(f"circle of {len(part)}: {' '.join(part)}")
    for unit in units:
        out = [f"{b}:{n}" for (a, b), n in sorted(pairs.items()) if a == unit]
        if out:
            print(f"  {unit} -> {' '.join(out)}")


def check(root, layers, exceptions_path):
    known = read_exceptions(exceptions_path)
    errors, accepted, used = [], collections.Counter(), set()
    edges = collections.defaultdict(list)  # unit pair -> includes not excepted
    for rel, _ in sources(root):
        if layers.unit_of(rel) is None:
            errors.append(f"{rel}: no layer holds this file's folder (scripts/layers.txt)")
    for rel, number, target in includes(root):
        here = layers.unit_of(rel)
        if here is None:
            continue
        there = layers.unit_of(target)
        if there is None or here[0] == there[0]:
            continue
        where = f"{rel}:{number}: #include \"{target}\""
        if (rel, target) in known:
            used.add((rel, target))
            accepted[(here[0], there[0])] += 1
            continue
        if there[1] > here[1]:
            errors.append(f"{where}: {layers.order[here[1]]} includes "
                          f"{layers.order[there[1]]}, a layer above it")
        edges[(here[0], there[0])].append(where)
    for part in circles(edges):
        members = set(part)
        errors.append(f"circle among {' '.join(part)}:")
        for (a, b), wheres in sorted(edges.items()):
            if a in members and b in members:
                errors.append(f"  {wheres[0]}" + (f" (and {len(wheres) - 1} more)"
                                                  if len(wheres) > 1 else ""))
    for (rel, target), number in sorted(known.items(), key=lambda k: k[1]):
        if (rel, target) not in used:
            errors.append(f"{exceptions_path}:{number}: {rel} no longer includes {target} "
                          "upward: remove the line")
    if accepted:
        print(f"{sum(accepted.values())} known upward includes accepted "
              f"({os.path.relpath(exceptions_path, root)}):")
        for (a, b), n in sorted(accepted.items()):
            print(f"  {a} -> {b}: {n}")
    for error in errors:
        print(error)
    if not errors:
        print(f"layers kept: {len(layers.order)} layers, no new upward include, no circle")
    return 1 if errors else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="source tree")
    parser.add_argument("--layers", help="layer file (default scripts/layers.txt of the root)")
    parser.add_argument("--exceptions", help="known upward includes "
                        "(default scripts/layer-exceptions.txt of the root)")
    parser.add_argument("--graph", action="store_true", help="print the folders' include graph")
    parser.add_argument("--by-folder", action="store_true",
                        help="with --graph: plain folders, ignoring the layer file's units")
    args = parser.parse_args()
    layers_path = args.layers or os.path.join(args.root, "scripts", "layers.txt")
    exceptions_path = args.exceptions or os.path.join(args.root, "scripts",
                                                      "layer-exceptions.txt")
    if args.graph:
        graph(args.root, None if args.by_folder else Layers(layers_path))
        return 0
    return check(args.root, Layers(layers_path), exceptions_path)


if __name__ == "__main__":
    sys.exit(main())
