"""The supersampled canvas of the front panel and its surfaces: noise, leather, walnut, shading.

Every array here covers the background at SUPER samples per artwork pixel; X and Y hold the
artwork coordinates of each sample.
"""
import numpy as np

import common
import layout

BASE_SUPER = 2
SUPER = BASE_SUPER * common.SCALE
W, H = layout.BACKGROUND_SIZE
SW, SH = W * SUPER, H * SUPER
CHEEK_LEFT, CHEEK_RIGHT = 42, 1159  # first plate column, first column of the right cheek
LIGHT = np.array([-0.55, -0.62, 0.56])  # towards the key light: up-left, image y grows downwards
LIGHT /= np.linalg.norm(LIGHT)
rng = np.random.default_rng(7)



def grid():
    y, x = np.mgrid[0:SH, 0:SW].astype(np.float64)
    return (x + 0.5) / SUPER, (y + 0.5) / SUPER  # artwork coordinates of each supersample


X, Y = grid()


def value_noise(cell, seed, cell_y=None):
    """Smooth value noise with features of `cell` (by `cell_y` high) artwork pixels."""
    cell_y = cell_y or cell
    r = np.random.default_rng(seed)
    gw, gh = int(W / cell) + 3, int(H / cell_y) + 3
    lattice = r.random((gh, gw))
    gx, gy = X / cell, Y / cell_y
    ix, iy = gx.astype(int), gy.astype(int)
    fx, fy = gx - ix, gy - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = lattice[iy, ix] * (1 - fx) + lattice[iy, ix + 1] * fx
    b = lattice[iy + 1, ix] * (1 - fx) + lattice[iy + 1, ix + 1] * fx
    return a * (1 - fy) + b * fy


def fbm(cell, octaves, seed):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total = total + amp * value_noise(cell / 2 ** o, seed + o)
        norm += amp
        amp *= 0.5
    return total / norm


def leather_height():
    """Pebbled grain: cells of a jittered grid, creased where two cells meet."""
    cell = 4.2
    gx, gy = X / cell, Y / cell
    ix, iy = np.floor(gx).astype(int), np.floor(gy).astype(int)
    gw, gh = int(W / cell) + 4, int(H / cell) + 4
    jitter = rng.random((gh, gw, 2)) * 0.9 + 0.05
    d1 = np.full(X.shape, 9.0)
    d2 = np.full(X.shape, 9.0)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            cx = np.clip(ix + dx, 0, gw - 1)
            cy = np.clip(iy + dy, 0, gh - 1)
            px = cx + jitter[cy, cx, 0]
            py = cy + jitter[cy, cx, 1]
            d = np.hypot(gx - px, gy - py)
            d2 = np.where(d < d1, d1, np.minimum(d2, d))
            d1 = np.minimum(d1, d)
    crease = np.clip((d2 - d1) / 0.35, 0, 1)
    pebble = np.sqrt(crease) * 0.8 + 0.2 * (1 - d1)
    return pebble * 0.9 + fbm(40, 3, 11) * 0.5


def shade(height, strength, gloss=0.0, shininess=30):
    """Diffuse and specular shading of a height field (heights in artwork pixels)."""
    gy, gx = np.gradient(height * SUPER * strength)
    n = np.stack([-gx, -gy, np.ones_like(gx)], axis=2)
    n /= np.linalg.norm(n, axis=2, keepdims=True)
    diffuse = np.clip((n * LIGHT).sum(axis=2), 0, 1)
    half = LIGHT + np.array([0, 0, 1.0])
    half /= np.linalg.norm(half)
    specular = np.clip((n * half).sum(axis=2), 0, 1) ** shininess * gloss
    return diffuse, specular


def plate():
    height = leather_height()
    diffuse, specular = shade(height, 0.9, gloss=0.07, shininess=10)
    base = np.array([0.150, 0.190, 0.240])  # blue-grey, linear light
    mottle = 0.92 + 0.16 * fbm(120, 3, 3)[..., None]
    # light falls off gently from the upper left, as in a studio photograph
    falloff = (1.08 - 0.22 * (X / W) - 0.18 * (Y / H))[..., None]
    return base * mottle * falloff * (0.35 + 0.85 * diffuse[..., None]) + specular[..., None]


def wood():
    """Walnut cheeks under lacquer: vertical grain, pores, rounded outer edges."""
    warp = (fbm(140, 2, 21) - 0.5) * 16 + (value_noise(6, 22, 60) - 0.5) * 2.5
    u = X + warp
    # growth rings cut lengthwise: irregular dark lines of late wood
    phase = u / 4.2 + (value_noise(3, 24, 40) - 0.5) * 0.7
    ring = np.abs(((phase % 1.0) - 0.5) * 2.0)
    late = np.clip((ring - 0.55) / 0.45, 0, 1) ** 1.5
    pores = np.clip((value_noise(0.8, 25, 9) - 0.62) / 0.3, 0, 1)
    figure = fbm(25, 2, 29) - 0.5
    light = np.array([0.50, 0.29, 0.15]) ** 2.2
    dark = np.array([0.20, 0.10, 0.045]) ** 2.2
    t = np.clip(0.15 + 0.75 * late + 0.5 * pores + 0.6 * figure, 0, 1)[..., None]
    colour = light * (1 - t) + dark * t
    # rounded profile across each cheek, lit from the left
    left = np.clip(X / CHEEK_LEFT, 0, 1)
    right = np.clip((W - X) / (W - CHEEK_RIGHT), 0, 1)
    u_edge = np.where(X < W / 2, left, right)
    slope = np.where(X < W / 2, 1.0, -1.0) * (1 - u_edge) ** 2 * 1.6
    normal_x = -slope / np.sqrt(1 + slope ** 2)
    normal_z = 1 / np.sqrt(1 + slope ** 2)
    diffuse = np.clip(normal_x * LIGHT[0] + normal_z * LIGHT[2] - 0.62 * LIGHT[1] * 0.3, 0, 1)
    lacquer = np.clip(normal_x * -0.35 + normal_z * 0.94, 0, 1) ** 90 * 0.09
    shade_y = 1.06 - 0.22 * Y / H
    return (colour * (0.25 + 1.1 * diffuse)[..., None] * shade_y[..., None]
            + (lacquer * shade_y)[..., None] * np.array([1.0, 0.75, 0.5]))


def disc_mask(cx, cy, r, soft=0.7):
    return np.clip((r - np.hypot(X - cx, Y - cy)) / soft + 0.5, 0, 1)


def rect_mask(x0, y0, x1, y1, radius, soft=0.7):
    """Antialiased rounded rectangle covering [x0, x1) x [y0, y1) in artwork pixels."""
    qx = np.maximum(np.abs(X - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius), 0)
    qy = np.maximum(np.abs(Y - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius), 0)
    d = np.hypot(qx, qy) - radius
    return np.clip(-d / soft + 0.5, 0, 1), d


def blend(rgb, colour, mask):
    return rgb * (1 - mask[..., None]) + np.asarray(colour) * mask[..., None]
