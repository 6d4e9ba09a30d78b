"""The memory of a program and every process below it, read per process from the kernel's
smaps_rollup, for the soaks (measure.py --soak and soak_unattended.py).

Three figures of each process, in KiB:
  pss  the proportional set: each page divided among the processes that map it, so it moves
       when other programs map the same libraries and fonts (a shared machine)
  uss  the private pages (Private_Clean + Private_Dirty): what only this process maps
  own  anonymous and shared-memory pages (Pss_Anon + Pss_Shmem): heaps, script heaps and the
       buffers the engine's processes share among themselves; no file's pages, so no other
       program on the machine moves it, and it is where a leak grows
"""

import os

FIELDS = ("Pss", "Private_Clean", "Private_Dirty", "Pss_Anon", "Pss_File", "Pss_Shmem")


def parent(pid):
    """The parent's process id, from /proc/PID/stat (the name in parentheses may hold spaces,
    so the fields are counted after it); raises OSError once the process is gone."""
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


def process_tree(root):
    """The root and every process below it."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            children.setdefault(parent(pid), []).append(int(pid))
        except OSError:
            continue
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def rollup(pid):
    """{field: KiB} of one process's smaps_rollup; None once it is gone."""
    got = dict.fromkeys(FIELDS, 0)
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in got:
                    got[key] = int(value.split()[0])
    except (OSError, ValueError):
        return None
    return got


def figures(parts):
    """(pss, uss, own) in MiB of one rollup."""
    return (parts["Pss"] / 1024, (parts["Private_Clean"] + parts["Private_Dirty"]) / 1024,
            (parts["Pss_Anon"] + parts["Pss_Shmem"]) / 1024)


def has_thread(pid, prefix):
    """Whether a thread of the process has a name starting with prefix."""
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                if f.read().startswith(prefix):
                    return True
    except OSError:
        pass
    return False


def role(pid, root):
    """The program itself ("main"), or the engine's --type of a process below it (a renderer
    forked by the zygote keeps the zygote's command line, so it is named by its parent)."""
    if pid == root:
        return "main"
    try:
        ppid = parent(pid)
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return "gone"
    if ppid != root and role(ppid, root).startswith("zygote"):
        return "renderer"
    kind = next((a[7:].decode() for a in args if a.startswith(b"--type=")), "other")
    if kind == "utility":
        sub = next((a.split(b"=", 1)[1].decode() for a in args if a.startswith(b"--utility-sub-type=")), "")
        kind += f" {sub.rsplit('.', 1)[-1]}" if sub else ""
    if kind == "zygote" and b"--no-zygote-sandbox" in args:
        kind = "zygote (unsandboxed)"
    return kind


def read_tree(root):
    """[(role, pid, rollup)] of every process of the tree that is still there."""
    out = []
    for pid in process_tree(root):
        parts = rollup(pid)
        if parts:
            out.append((role(pid, root), pid, parts))
    return out
