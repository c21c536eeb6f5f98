"""How the data scripts beside it write and check their files, given as {name below the root: bytes}.

A script writes (and overwrites) only the files it makes and removes nothing: a folder such as data/sfx/
may also hold someone's own files, and a script cannot tell a file it made once from one it never made.
Its check names each file it makes that is missing or differs, and each other file in its folders as one
it does not make; the latter fails the check only in a folder the script alone writes (strict)."""
import os


def write(root, files):
    for name, data in sorted(files.items()):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
    return sorted(files)


def listing(root, folders):
    """Every file below the folders, as names below root."""
    found = set()
    for folder in folders:
        for here, _, names in os.walk(os.path.join(root, folder)):
            found.update(os.path.relpath(os.path.join(here, n), root) for n in names)
    return found


def read(root, folders):
    out = {}
    for name in listing(root, folders):
        with open(os.path.join(root, name), "rb") as f:
            out[name] = f.read()
    return out


def check(tool, root, files, folders, strict=False):
    """Compares the files with those under root, prints what differs and returns the exit status: 1 when a
    file the tool makes is missing or differs, or, when strict, another file lies in its folders."""
    present = listing(root, folders)
    problems = ["missing: " + n for n in sorted(set(files) - present)]
    for name in sorted(set(files) & present):
        with open(os.path.join(root, name), "rb") as f:
            if f.read() != files[name]:
                problems.append("different: " + name)
    others = sorted(present - set(files))
    for name in others:
        print("not made by tools/%s: %s" % (tool, name))
    for p in problems:
        print(p)
    if problems:
        print("%s: files it makes are missing or differ; running tools/%s overwrites each changed one with the file"
              " it makes: keep a version of your own in a folder of your own (see the README), then run it and commit"
              " what it wrote" % (tool, tool))
    if strict and others:
        print("%s: only what tools/%s makes belongs in %s; move the others elsewhere" % (tool, tool, " ".join(folders)))
    if problems or (strict and others):
        return 1
    if others:
        print("%s: %d files as made (and %d it does not make)" % (tool, len(files), len(others)))
    else:
        print("%s: %d files as made" % (tool, len(files)))
    return 0
