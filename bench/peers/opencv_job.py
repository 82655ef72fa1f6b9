#!/usr/bin/env python3
"""The skybox job as a Python + OpenCV user would write it, in one process.

  opencv_job.py job MOVIE OUT     six faces and the cross at maximum settings, saved
  opencv_job.py frames MOVIE      the six sampled frames alone (VideoCapture seeks)

Each face: the frame at i x D / 6 (an exact seek by position), padded to twice its size
by repeating its edge pixels, a Gaussian blur of sigma 64, saturation 2 (luminance
weights 0.2125, 0.7154, 0.0721), a bloom of intensity 100 and radius 64 (the image plus
100 times its blur), turned by 180 degrees, cropped back to the frame; the faces go into
a 4 x 3 cross. The seven pictures are written as PNG at zlib level 6.
Prints "name value" lines: milliseconds, and the peak resident MiB of the job.
"""
import os
import resource
import sys
import time

import cv2
import numpy as np

SUFFIXES = ["_plusZ", "_minusX", "_minusZ", "_plusX", "_plusY", "_minusY"]
# Slot -> face with the flip box ticked, and each face's cell in the cross.
FACE_ORDER = [0, 3, 2, 1, 5, 4]
CROSS_CELL = [(1, 1), (2, 1), (3, 1), (0, 1), (1, 0), (1, 2)]


def sample_frames(path):
    capture = cv2.VideoCapture(path)
    if not capture.isOpened():
        raise SystemExit("cannot open " + path)
    fps = capture.get(cv2.CAP_PROP_FPS)
    count = capture.get(cv2.CAP_PROP_FRAME_COUNT)
    duration = count / fps
    frames = []
    for slot in range(6):
        capture.set(cv2.CAP_PROP_POS_MSEC, slot * duration / 6 * 1000.0)
        ok, frame = capture.read()
        if not ok:
            raise SystemExit("no frame at slot %d" % slot)
        frames.append(frame)
    capture.release()
    return frames


def face(frame):
    h, w = frame.shape[:2]
    padded = cv2.copyMakeBorder(frame, h // 2, h - h // 2, w // 2, w - w // 2,
                                cv2.BORDER_REPLICATE)
    image = padded.astype(np.float32) / 255.0
    image = cv2.GaussianBlur(image, (0, 0), 64)
    # BGR order: blue, green, red weights.
    grey = image @ np.array([0.0721, 0.7154, 0.2125], dtype=np.float32)
    image = grey[..., None] + 2.0 * (image - grey[..., None])
    image = image + 100.0 * cv2.GaussianBlur(image, (0, 0), 64)
    image = cv2.rotate(image, cv2.ROTATE_180)
    y0, x0 = (image.shape[0] - h) // 2, (image.shape[1] - w) // 2
    crop = image[y0:y0 + h, x0:x0 + w]
    return (np.clip(crop, 0.0, 1.0) * 255.0 + 0.5).astype(np.uint8)


def job(path, out):
    os.makedirs(out, exist_ok=True)
    start = time.perf_counter()
    frames = sample_frames(path)
    faces = [None] * 6
    for slot, frame in enumerate(frames):
        faces[FACE_ORDER[slot]] = face(frame)
    h, w = faces[0].shape[:2]
    cross = np.zeros((3 * h, 4 * w, 4), dtype=np.uint8)
    for index, picture in enumerate(faces):
        cx, cy = CROSS_CELL[index]
        cross[cy * h:(cy + 1) * h, cx * w:(cx + 1) * w, :3] = picture
        cross[cy * h:(cy + 1) * h, cx * w:(cx + 1) * w, 3] = 255
    built = time.perf_counter()
    level = [cv2.IMWRITE_PNG_COMPRESSION, 6]
    base = os.path.splitext(os.path.basename(path))[0]
    for index, picture in enumerate(faces):
        cv2.imwrite(os.path.join(out, base + SUFFIXES[index] + ".png"), picture, level)
    cv2.imwrite(os.path.join(out, base + "_cross.png"), cross, level)
    done = time.perf_counter()
    print("process_ms %.1f" % ((built - start) * 1000))
    print("save_ms %.1f" % ((done - built) * 1000))
    print("job_ms %.1f" % ((done - start) * 1000))
    print("peak_MiB %.1f" % (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0))


def frames(path):
    best = None
    for _ in range(5):
        start = time.perf_counter()
        sample_frames(path)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("six_frames_ms %.1f" % best)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "job":
        job(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "frames":
        frames(sys.argv[2])
    else:
        raise SystemExit(__doc__)
