"""Every frame a person would see, from the frame sampler (tests/desktop/frame_sampler): points
of the screen read over and over in the background while a test or a bench goes on, and the
colours they showed, with the moments they changed (time.monotonic() seconds).

    sampler = FrameSampler(grid=(4, 4))          # or points=[(x, y), ...]
    ... start the program, wait ...
    frames = sampler.stop()
    for label, start, end in frames.spans(classify): ...

The sampler is found from PAVOREL_FRAME_SAMPLER, else in the build tree beside the program
under test (harness.PROGRAM)."""

import os
import subprocess
import threading

import harness


def sampler_path():
    path = os.environ.get("PAVOREL_FRAME_SAMPLER")
    if path:
        return path
    folder = os.path.dirname(os.path.abspath(harness.PROGRAM))
    while folder != os.path.dirname(folder):
        candidate = os.path.join(folder, "tests", "desktop", "frame_sampler", "frame_sampler")
        if os.path.exists(candidate):
            return candidate
        folder = os.path.dirname(folder)
    raise RuntimeError("frame_sampler not found: set PAVOREL_FRAME_SAMPLER")


def rgb_of(hex_colour):
    value = int(hex_colour, 16)
    return (value >> 16, (value >> 8) & 0xFF, value & 0xFF)


class Frames:
    """The colours of the sampled points and the moments they began: samples[i] = (t, colours),
    each lasting until the next one (the last until end)."""

    def __init__(self, samples, end):
        self.samples = samples
        self.end = end

    def spans(self, classify, since=None, until=None):
        """(label, start, end) for each stretch over which classify(colours) stayed the same,
        cut to [since, until]."""
        since = self.samples[0][0] if since is None and self.samples else since
        until = self.end if until is None else until
        out = []
        for i, (t, colours) in enumerate(self.samples):
            t_end = self.samples[i + 1][0] if i + 1 < len(self.samples) else self.end
            start, stop = max(t, since), min(t_end, until)
            if stop <= start:
                continue
            label = classify(colours)
            if out and out[-1][0] == label:
                out[-1][2] = stop
            else:
                out.append([label, start, stop])
        return [tuple(s) for s in out]

    def first(self, predicate, since=None):
        """The first moment (at or after since) at which predicate(colours) holds, or None."""
        for i, (t, colours) in enumerate(self.samples):
            t_end = self.samples[i + 1][0] if i + 1 < len(self.samples) else self.end
            if since is not None and t_end <= since:
                continue
            if predicate(colours):
                return t if since is None else max(t, since)
        return None


class FrameSampler:
    """Runs the frame sampler in the background from construction until stop()."""

    def __init__(self, points=None, grid=None, interval_ms=2, display=None):
        """display: the X display to sample (DISPLAY's unless given)."""
        env = dict(os.environ, DISPLAY=display) if display else None
        args = [sampler_path(), "--interval", str(interval_ms)]
        if grid:
            args += ["--grid", f"{grid[0]}x{grid[1]}"]
        args += [f"{x},{y}" for x, y in points or ()]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        self.lines = []
        self.started = threading.Event()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # Sampling has begun once the first line is in, so no frame after this call is missed.
        if not self.started.wait(10):
            self.process.kill()
            raise RuntimeError("frame_sampler did not start: " + self.process.stderr.read())

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.split())
            self.started.set()
        self.started.set()

    def latest(self):
        """The colours of the newest sample so far; None before the first."""
        for fields in reversed(self.lines[-2:]):
            if fields[1:] != ["end"]:
                return tuple(rgb_of(c) for c in fields[1:])
        return None

    def so_far(self):
        """The frames sampled until now, while sampling goes on (the last lasting until it)."""
        samples = [(float(f[0]), tuple(rgb_of(c) for c in f[1:])) for f in list(self.lines) if f[1:] != ["end"]]
        return Frames(samples, samples[-1][0] if samples else 0.0)

    def labels_seen(self, classify):
        """Every label classify has given a sample so far, while sampling goes on."""
        return {classify(colours) for _, colours in self.so_far().samples}

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.reader.join(10)
        samples, end = [], None
        for fields in self.lines:
            if fields[1:] == ["end"]:
                end = float(fields[0])
            else:
                samples.append((float(fields[0]), tuple(rgb_of(c) for c in fields[1:])))
        if end is None:
            raise RuntimeError("frame_sampler ended without its last line: " + self.process.stderr.read())
        return Frames(samples, end)
