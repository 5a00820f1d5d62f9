// Line and stem plots on a canvas: axes with round ticks, shaded regions,
// dashed markers and curves. No other code is needed.
"use strict";

const Plot = (() => {
  const margin = { left: 64, right: 16, top: 14, bottom: 42 };

  // A round step (1, 2 or 5 times a power of ten) giving about `count` ticks.
  function tickStep(span, count) {
    const raw = span / Math.max(count, 1);
    const power = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const factor of [1, 2, 5, 10]) {
      if (raw <= factor * power) return factor * power;
    }
    return 10 * power;
  }

  function tickText(value, step) {
    const digits = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    return Math.abs(value) < step / 1e6 ? "0" : value.toFixed(Math.min(digits, 8));
  }

  // Draws `spec` on `canvas`:
  //   x, y: [min, max] of each axis; xlabel, ylabel: axis titles;
  //   regions: [{points: [[x, y], ...], fill}] closed shaded polygons;
  //   markers: [{x, color}] dashed vertical lines;
  //   lines: [{x: [...], y: [...], color, width}] curves;
  //   stems: {x: [...], y: [...], color} a stem plot.
  // Returns the number of regions drawn (each at least partly in view).
  function draw(canvas, spec) {
    const context = canvas.getContext("2d");
    const width = canvas.width, height = canvas.height;
    const plotWidth = width - margin.left - margin.right;
    const plotHeight = height - margin.top - margin.bottom;
    const [x0, x1] = spec.x;
    const [y0, y1] = spec.y;
    const px = (x) => margin.left + ((x - x0) / (x1 - x0)) * plotWidth;
    const py = (y) => margin.top + (1 - (y - y0) / (y1 - y0)) * plotHeight;

    context.save();
    context.clearRect(0, 0, width, height);
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, width, height);

    // Grid and ticks.
    context.font = "12px sans-serif";
    context.strokeStyle = "#e2e2e2";
    context.fillStyle = "#333333";
    context.lineWidth = 1;
    const xStep = tickStep(x1 - x0, 8);
    context.textAlign = "center";
    context.textBaseline = "top";
    for (let x = Math.ceil(x0 / xStep) * xStep; x <= x1 + xStep * 1e-9; x += xStep) {
      context.beginPath();
      context.moveTo(px(x), margin.top);
      context.lineTo(px(x), margin.top + plotHeight);
      context.stroke();
      context.fillText(tickText(x, xStep), px(x), margin.top + plotHeight + 4);
    }
    const yStep = tickStep(y1 - y0, 6);
    context.textAlign = "right";
    context.textBaseline = "middle";
    for (let y = Math.ceil(y0 / yStep) * yStep; y <= y1 + yStep * 1e-9; y += yStep) {
      context.beginPath();
      context.moveTo(margin.left, py(y));
      context.lineTo(margin.left + plotWidth, py(y));
      context.stroke();
      context.fillText(tickText(y, yStep), margin.left - 6, py(y));
    }

    // Everything else stays inside the axes.
    context.beginPath();
    context.rect(margin.left, margin.top, plotWidth, plotHeight);
    context.clip();

    let regions = 0;
    for (const region of spec.regions || []) {
      if (region.points.length < 3) continue;
      const inView = region.points.some(([x, y]) => x >= x0 && x <= x1) &&
        region.points.some(([, y]) => y >= y0) && region.points.some(([, y]) => y <= y1);
      if (!inView) continue;
      context.fillStyle = region.fill;
      context.beginPath();
      region.points.forEach(([x, y], i) => {
        const cx = px(x), cy = py(Math.max(Math.min(y, y1 + (y1 - y0)), y0 - (y1 - y0)));
        if (i === 0) context.moveTo(cx, cy); else context.lineTo(cx, cy);
      });
      context.closePath();
      context.fill();
      regions += 1;
    }

    context.setLineDash([5, 4]);
    context.lineWidth = 1;
    for (const marker of spec.markers || []) {
      context.strokeStyle = marker.color;
      context.beginPath();
      context.moveTo(px(marker.x), margin.top);
      context.lineTo(px(marker.x), margin.top + plotHeight);
      context.stroke();
    }
    context.setLineDash([]);

    for (const line of spec.lines || []) {
      context.strokeStyle = line.color;
      context.lineWidth = line.width || 1.5;
      context.beginPath();
      let drawing = false;
      for (let i = 0; i < line.x.length; i += 1) {
        const y = line.y[i];
        if (!Number.isFinite(y)) { drawing = false; continue; }
        const cx = px(line.x[i]);
        const cy = py(Math.max(Math.min(y, y1 + (y1 - y0)), y0 - (y1 - y0)));
        if (drawing) context.lineTo(cx, cy); else context.moveTo(cx, cy);
        drawing = true;
      }
      context.stroke();
    }

    if (spec.stems) {
      const { x, y, color } = spec.stems;
      context.strokeStyle = color;
      context.fillStyle = color;
      context.lineWidth = 1.5;
      const zero = py(Math.min(Math.max(0, y0), y1));
      for (let i = 0; i < x.length; i += 1) {
        context.beginPath();
        context.moveTo(px(x[i]), zero);
        context.lineTo(px(x[i]), py(y[i]));
        context.stroke();
        if (x.length <= 300) {
          context.beginPath();
          context.arc(px(x[i]), py(y[i]), 2.5, 0, 2 * Math.PI);
          context.fill();
        }
      }
    }
    context.restore();

    // Frame and axis titles.
    context.strokeStyle = "#555555";
    context.lineWidth = 1;
    context.strokeRect(margin.left, margin.top, plotWidth, plotHeight);
    context.fillStyle = "#222222";
    context.font = "13px sans-serif";
    context.textAlign = "center";
    context.textBaseline = "bottom";
    context.fillText(spec.xlabel || "", margin.left + plotWidth / 2, height - 4);
    context.save();
    context.translate(14, margin.top + plotHeight / 2);
    context.rotate(-Math.PI / 2);
    context.textBaseline = "middle";
    context.fillText(spec.ylabel || "", 0, 0);
    context.restore();
    return regions;
  }

  return { draw };
})();
