#!/usr/bin/env python3
"""Fails on any #include in src/ or host/ that docs/layers.txt does not allow.

Each folder may include its own headers and those of the folders its row names; a folder without a
row, or a table with a cycle, is an error too. A line "one layer: A B ..." names folders that make one
layer together: includes among them are allowed by their rows as usual, but are not taken for a cycle."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(path):
    allowed = {}
    layers = []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, targets = line.partition(":")
        if not sep:
            sys.exit(f"{path}:{number}: expected 'folder: allowed folders'")
        if folder.strip() == "one layer":
            layers.append(targets.split())
            continue
        allowed[folder.strip()] = set(targets.split())
    return allowed, layers


def between_layers(allowed, layers):
    """The table with the folders of each named layer taken as one node, the first of them."""
    node = {folder: members[0] for members in layers for folder in members}
    merged = {}
    for folder, targets in allowed.items():
        source = node.get(folder, folder)
        merged.setdefault(source, set()).update(node.get(t, t) for t in targets if node.get(t, t) != source)
    return merged


def cycle_in(allowed):
    state = {}

    def visit(folder, trail):
        if state.get(folder) == "open":
            return trail[trail.index(folder):] + [folder]
        if state.get(folder) == "done":
            return None
        state[folder] = "open"
        for target in sorted(allowed.get(folder, ())):
            found = visit(target, trail + [folder])
            if found:
                return found
        state[folder] = "done"
        return None

    for folder in sorted(allowed):
        found = visit(folder, [])
        if found:
            return found
    return None


def folder_of(path, root):
    relative = path.parent.relative_to(root)
    parts = relative.parts
    return "/".join(parts[1:]) if parts[0] == "src" else "/".join(parts)


def target_of(include, source, root):
    # As the compiler does: beside the including file first, then from src/.
    beside = source.parent / include
    if beside.exists():
        return folder_of(root / beside.resolve().relative_to(root.resolve()), root)
    return str(pathlib.PurePosixPath(include).parent)


def main():
    table_path, root = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    allowed, layers = read_table(table_path)
    problems = []
    cycle = cycle_in(between_layers(allowed, layers))
    if cycle:
        problems.append(f"{table_path}: the table has a cycle: {' -> '.join(cycle)}")
    sources = sorted(p for top in ("src", "host") for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp"))
    for source in sources:
        folder = folder_of(source, root)
        if folder not in allowed:
            problems.append(f"{source.relative_to(root)}: folder '{folder}' has no row in {table_path.name}")
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = target_of(match.group(1), source, root)
            if target == folder or target in allowed[folder]:
                continue
            problems.append(f"{source.relative_to(root)}:{number}: '{folder}' may not include \"{match.group(1)}\"")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
