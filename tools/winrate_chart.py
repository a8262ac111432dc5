#!/usr/bin/python3
"""Draws a balance sweep's win rates from its summary.json into a PNG.

One swept field: the finger's and the foot's win rates against the value, each with its 95 %
Wilson band, and the 50 % line. Two fields: a heat map of the finger's win rate.

Usage: winrate_chart.py SUMMARY.json OUT.png   (run by `knucklebout --sweep`)
"""
import json
import sys

# The exit status that tells `knucklebout --sweep` matplotlib is missing (it then says how to
# draw the chart later instead of failing).
NO_MATPLOTLIB = 3

try:
    import matplotlib

    matplotlib.use("Agg")  # no display: files only
    import matplotlib.pyplot as plt
except ImportError as error:
    print("winrate_chart.py: needs matplotlib (Debian: python3-matplotlib): %s" % error,
          file=sys.stderr)
    sys.exit(NO_MATPLOTLIB)

FINGER = "#2f80ed"
FOOT = "#eb5757"


def line_chart(summary, ax):
    name = summary["sweeps"][0]["name"]
    points = summary["points"]
    xs = [p["values"][name] for p in points]
    for side, colour, label in (("finger", FINGER, "finger wins"), ("foot", FOOT, "foot wins")):
        rate = [100 * p[side]["rate"] for p in points]
        low = [100 * p[side]["low"] for p in points]
        high = [100 * p[side]["high"] for p in points]
        ax.fill_between(xs, low, high, color=colour, alpha=0.2, linewidth=0)
        ax.plot(xs, rate, color=colour, marker="o", markersize=3, label=label)
    ax.axhline(50, color="#555555", linestyle="--", linewidth=1, label="50 %")
    ax.set_xlabel(name)
    ax.set_ylabel("win rate (%), band: 95 % interval")
    ax.set_ylim(0, 100)
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best")


def heat_map(summary, fig, ax):
    first = summary["sweeps"][0]["name"]
    second = summary["sweeps"][1]["name"]
    points = summary["points"]
    xs = sorted({p["values"][second] for p in points})
    ys = sorted({p["values"][first] for p in points})
    grid = [[float("nan")] * len(xs) for _ in ys]
    for p in points:
        grid[ys.index(p["values"][first])][xs.index(p["values"][second])] = 100 * p["finger"]["rate"]
    image = ax.imshow(grid, origin="lower", aspect="auto", cmap="coolwarm_r", vmin=0, vmax=100,
                      extent=_extent(xs) + _extent(ys))
    if len(xs) > 1 and len(ys) > 1:
        ax.contour(xs, ys, grid, levels=[50], colors="black", linewidths=1)
    fig.colorbar(image, ax=ax, label="finger win rate (%)")
    ax.set_xlabel(second)
    ax.set_ylabel(first)


def _extent(values):
    if len(values) == 1:
        return [values[0] - 0.5, values[0] + 0.5]
    half = (values[1] - values[0]) / 2
    return [values[0] - half, values[-1] + half]


def main(argv):
    if len(argv) != 3:
        print("usage: winrate_chart.py SUMMARY.json OUT.png", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        summary = json.load(f)
    fig, ax = plt.subplots(figsize=(8, 5), dpi=100)
    if len(summary["sweeps"]) == 1:
        line_chart(summary, ax)
    else:
        heat_map(summary, fig, ax)
    ax.set_title("%d matches a point, seed %d" % (summary["matchesPerPoint"], summary["seed"]))
    fig.tight_layout()
    fig.savefig(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
