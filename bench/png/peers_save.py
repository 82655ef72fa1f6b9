#!/usr/bin/python3
"""Saves the skyboxes that `png_real_bench --dump=FOLDER` wrote with the programs a user
might pick instead: OpenCV's imwrite at PNG level 6 (in process, from pixels in memory)
and ImageMagick's convert (one process per picture, from raw pixels). Prints, per set,
each program's time for the seven pictures (best of --repeat), its processor time, and
their bytes.

    bench/png/peers_save.py FOLDER [--repeat 3]

Needs python3-opencv for OpenCV and imagemagick for convert; a missing one is skipped.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

NAMES = [f"face{i}.png" for i in range(6)] + ["cross.png"]


def cpu_seconds():
    """Processor time of this process and of the children it waited for."""
    own = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime


def best_of(repeat, run):
    best = None
    best_cpu = None
    for _ in range(repeat):
        start, start_cpu = time.perf_counter(), cpu_seconds()
        size = run()
        elapsed, cpu = time.perf_counter() - start, cpu_seconds() - start_cpu
        best = elapsed if best is None or elapsed < best else best
        best_cpu = cpu if best_cpu is None or cpu < best_cpu else best_cpu
    return best, best_cpu, size


def opencv(pictures, out, repeat):
    import cv2

    def run():
        total = 0
        for name, pixels in pictures:
            path = os.path.join(out, name)
            cv2.imwrite(path, pixels, [cv2.IMWRITE_PNG_COMPRESSION, 6])
            total += os.path.getsize(path)
        return total

    return best_of(repeat, run)


def imagemagick(pictures, out, repeat):
    raws = []
    for name, pixels in pictures:
        channels = pixels.shape[2]
        # OpenCV holds BGR(A); ImageMagick reads it as such.
        raw = os.path.join(out, name + ".raw")
        pixels.tofile(raw)
        kind = "bgra" if channels == 4 else "bgr"
        raws.append((name, raw, f"{kind}:{raw}", f"{pixels.shape[1]}x{pixels.shape[0]}"))

    def run():
        total = 0
        for name, _, source, size in raws:
            path = os.path.join(out, "im-" + name)
            subprocess.run(["convert", "-size", size, "-depth", "8", source, path], check=True)
            total += os.path.getsize(path)
        return total

    return best_of(repeat, run)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    try:
        import cv2
    except ImportError:
        print("python3-opencv is not installed: nothing to compare")
        return 0
    have_convert = shutil.which("convert") is not None
    for set_name in sorted(os.listdir(args.folder)):
        folder = os.path.join(args.folder, set_name)
        pictures = [(n, cv2.imread(os.path.join(folder, n), cv2.IMREAD_UNCHANGED)) for n in NAMES]
        ours = sum(os.path.getsize(os.path.join(folder, n)) for n in NAMES)
        with tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as out:
            seconds, cpu, size = opencv(pictures, out, args.repeat)
            print(f"{set_name}: OpenCV level 6 {seconds * 1000:.0f} ms ({cpu * 1000:.0f} ms of"
                  f" processor time), {size} bytes (Zenithor's files: {ours} bytes)")
            if have_convert:
                seconds, cpu, size = imagemagick(pictures, out, args.repeat)
                print(f"{set_name}: ImageMagick convert {seconds * 1000:.0f} ms ({cpu * 1000:.0f} ms"
                      f" of processor time), {size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
