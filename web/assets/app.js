// The designer's page: the requirements form, the calls to this server's
// API, and the drawing of each design.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const pause = 400;  // ms after the last edit before the design follows it

  const defaults = {
    type: "bandpass",
    lengthMode: "fixed",
    numtaps: 41,
    fs: 48000,
    exact: false,
    gridDensity: 16,
    maxiter: "",
    bands: [
      { lower: "0", upper: "9600", desired: "1", weight: "1", ripple: "0.01" },
      { lower: "12000", upper: "24000", desired: "0", weight: "1", ripple: "0.001" },
    ],
  };

  let current = null;       // the last design (the API's answer) and its requirements
  let server = { extended_path: true, minimum_length: true };
  let timer = null;
  let inFlight = null;       // AbortController of the request under way
  let sequence = 0;

  // ----- The form -----

  function bandRow(band, index) {
    const row = document.createElement("tr");
    const cell = (content) => {
      const td = document.createElement("td");
      if (typeof content === "string") td.textContent = content; else td.appendChild(content);
      row.appendChild(td);
      return td;
    };
    const header = document.createElement("th");
    header.scope = "row";
    header.textContent = String(index + 1);
    row.appendChild(header);
    const field = (key, label, value) => {
      const input = document.createElement("input");
      input.type = "text";
      input.inputMode = "decimal";
      input.className = "band-" + key;
      input.value = value;
      input.spellcheck = false;
      input.setAttribute("aria-label", "Band " + (index + 1) + " " + label);
      cell(input);
    };
    field("lower", "lower edge (Hz)", band.lower);
    field("upper", "upper edge (Hz)", band.upper);
    field("desired", "desired gain", band.desired);
    field("weight", "weight", band.weight);
    field("ripple", "allowed ripple", band.ripple);
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "remove-band";
    remove.textContent = "Remove";
    remove.setAttribute("aria-label", "Remove band " + (index + 1));
    remove.addEventListener("click", () => {
      const bands = readBands();
      if (bands.length <= 1) return;
      bands.splice(index, 1);
      fillBands(bands);
      const buttons = document.querySelectorAll(".remove-band");
      if (buttons.length > 0) buttons[Math.min(index, buttons.length - 1)].focus();
      edited();
    });
    cell(remove);
    return row;
  }

  function fillBands(bands) {
    const body = $("band-rows");
    body.replaceChildren(...bands.map(bandRow));
  }

  function readBands() {
    return Array.from($("band-rows").rows).map((row) => ({
      lower: row.querySelector(".band-lower").value,
      upper: row.querySelector(".band-upper").value,
      desired: row.querySelector(".band-desired").value,
      weight: row.querySelector(".band-weight").value,
      ripple: row.querySelector(".band-ripple").value,
    }));
  }

  function readForm() {
    return {
      type: $("type").value,
      lengthMode: $("length-shortest").checked ? "shortest" : "fixed",
      numtaps: $("numtaps").value,
      fs: $("fs").value,
      exact: $("path-exact").checked,
      gridDensity: $("grid-density").value,
      maxiter: $("maxiter").value,
      bands: readBands(),
    };
  }

  function fillForm(filterSpec) {
    $("type").value = ["bandpass", "differentiator", "hilbert"].includes(filterSpec.type) ? filterSpec.type : "bandpass";
    $("length-shortest").checked = filterSpec.lengthMode === "shortest";
    $("length-fixed").checked = filterSpec.lengthMode !== "shortest";
    $("numtaps").value = filterSpec.numtaps ?? "";
    $("fs").value = filterSpec.fs ?? "";
    $("path-exact").checked = !!filterSpec.exact;
    $("path-extended").checked = !filterSpec.exact;
    $("grid-density").value = filterSpec.gridDensity ?? 16;
    $("maxiter").value = filterSpec.maxiter ?? "";
    const bands = Array.isArray(filterSpec.bands) && filterSpec.bands.length > 0 ? filterSpec.bands : defaults.bands;
    fillBands(bands.map((b) => ({
      lower: String(b.lower ?? ""), upper: String(b.upper ?? ""), desired: String(b.desired ?? ""),
      weight: String(b.weight ?? "1"), ripple: String(b.ripple ?? ""),
    })));
  }

  // ----- The address holds the requirements -----

  function specFromAddress() {
    const hash = window.location.hash;
    if (!hash.startsWith("#design=")) return null;
    try {
      const filterSpec = JSON.parse(decodeURIComponent(hash.slice("#design=".length)));
      return filterSpec && typeof filterSpec === "object" ? filterSpec : null;
    } catch (error) {
      return null;
    }
  }

  function shareAddress(filterSpec) {
    const url = new URL(window.location.href);
    url.hash = "design=" + encodeURIComponent(JSON.stringify(filterSpec));
    return url.toString();
  }

  function rememberInAddress(filterSpec) {
    const address = shareAddress(filterSpec);
    window.history.replaceState(null, "", address);
    $("share-link").href = address;
  }

  // ----- The request -----

  class FormProblem extends Error {}

  function number(text, what) {
    const value = Number(String(text).trim());
    if (String(text).trim() === "" || !Number.isFinite(value)) throw new FormProblem(what + " is not a number");
    return value;
  }

  function requestOf(filterSpec) {
    const body = { type: filterSpec.type, fs: number(filterSpec.fs, "The sampling frequency"), exact: filterSpec.exact };
    body.bands = [];
    body.desired = [];
    const weights = [];
    const ripples = [];
    filterSpec.bands.forEach((band, index) => {
      const i = index + 1;
      body.bands.push(number(band.lower, "Band " + i + ": the lower edge"));
      body.bands.push(number(band.upper, "Band " + i + ": the upper edge"));
      const parts = String(band.desired).split(",");
      if (parts.length === 2) {
        body.desired.push([number(parts[0], "Band " + i + ": the desired gain"),
          number(parts[1], "Band " + i + ": the desired gain")]);
      } else {
        body.desired.push(number(band.desired, "Band " + i + ": the desired gain"));
      }
      weights.push(String(band.weight).trim() === "" ? 1 : number(band.weight, "Band " + i + ": the weight"));
      if (filterSpec.lengthMode === "shortest") {
        if (String(band.ripple).trim() === "") {
          throw new FormProblem("Band " + i + " needs an allowed ripple for the shortest length");
        }
        ripples.push(number(band.ripple, "Band " + i + ": the allowed ripple"));
      }
    });
    if (String(filterSpec.gridDensity).trim() !== "") body.grid_density = number(filterSpec.gridDensity, "The grid density");
    if (filterSpec.lengthMode === "shortest") {
      body.max_deviation = ripples;
      return { route: "/api/minimum-length", body };
    }
    body.numtaps = number(filterSpec.numtaps, "The number of taps");
    body.weight = weights;
    if (String(filterSpec.maxiter).trim() !== "") body.maxiter = number(filterSpec.maxiter, "The iteration limit");
    return { route: "/api/design", body };
  }

  async function postJson(route, body, signal) {
    const response = await fetch(route, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
      signal,
    });
    const text = await response.text();
    let answer = null;
    try { answer = JSON.parse(text); } catch (error) { answer = { error: text || response.statusText }; }
    return { status: response.status, answer };
  }

  // ----- Designing -----

  function setState(state) {
    document.body.dataset.designState = state;
  }

  function showError(message, field) {
    const error = $("error");
    error.textContent = message;
    error.hidden = false;
    $("outcome").textContent = current
      ? "No design: see the message below. The plots and tables show the last design that succeeded."
      : "No design: see the message below.";
    $("warnings").replaceChildren();
    $("result").classList.add("stale");
    $("result").removeAttribute("aria-busy");
    markField(field, message);
  }

  function markField(field, message) {
    const groups = {
      numtaps: ["numtaps"], fs: ["fs"], grid_density: ["grid-density"], maxiter: ["maxiter"], type: ["type"],
    };
    document.querySelectorAll("[aria-invalid]").forEach((e) => e.removeAttribute("aria-invalid"));
    (groups[field] || []).forEach((id) => $(id).setAttribute("aria-invalid", "true"));
    const classes = { bands: [".band-lower", ".band-upper"], desired: [".band-desired"], weight: [".band-weight"],
      max_deviation: [".band-ripple"] };
    // The exact path names the edge it refuses ("EDGE(   4)=..."): mark that
    // one; otherwise every input of the field.
    const edge = /EDGE\(\s*(\d+)\)/.exec(message || "");
    const inputs = edge && field === "bands"
      ? [document.querySelectorAll(".band-lower, .band-upper")[Number(edge[1]) - 1]].filter(Boolean)
      : (classes[field] || []).flatMap((s) => Array.from(document.querySelectorAll(s)));
    inputs.forEach((e) => e.setAttribute("aria-invalid", "true"));
  }

  async function design() {
    clearTimeout(timer);
    timer = null;
    const filterSpec = readForm();
    rememberInAddress(filterSpec);
    let request;
    try {
      request = requestOf(filterSpec);
    } catch (problem) {
      if (!(problem instanceof FormProblem)) throw problem;
      showError(problem.message, "");
      setState("error");
      return;
    }
    if (inFlight) inFlight.abort();
    const controller = new AbortController();
    inFlight = controller;
    const mine = ++sequence;
    setState("busy");
    $("result").setAttribute("aria-busy", "true");
    let result;
    try {
      result = await postJson(request.route, request.body, controller.signal);
    } catch (error) {
      if (controller.signal.aborted) return;
      showError("The server did not answer: " + error.message, "");
      setState("error");
      return;
    }
    if (mine !== sequence) return;
    inFlight = null;
    $("result").removeAttribute("aria-busy");
    if (result.status !== 200) {
      const field = result.answer.field ? " (" + result.answer.field + ")" : "";
      showError((result.answer.error || "The design failed") + field, result.answer.field || "");
      setState("error");
      return;
    }
    $("error").hidden = true;
    $("result").classList.remove("stale");
    markField("");
    current = { filterSpec, design: result.answer };
    showDesign();
    setState("done");
    document.body.dataset.designCount = String(Number(document.body.dataset.designCount || 0) + 1);
  }

  function edited(event) {
    // Turning the automatic design on or off is no edit of the design.
    if (event && event.target && event.target.id === "auto") return;
    rememberInAddress(readForm());
    if (!$("auto").checked) return;
    clearTimeout(timer);
    timer = setTimeout(design, pause);
  }

  // ----- Showing a design -----

  const outcomeWords = {
    converged: "Converged",
    iteration_limit: "Stopped at the iteration limit",
    deviation_stalled: "Stopped when the deviation stalled",
    gap_above_tolerance: "Stopped with the optimality gap above its tolerance",
  };

  function shortest(value, exact) {
    if (!Number.isFinite(value)) return String(value);
    if (exact && Math.fround(value) === value) {
      for (let p = 1; p <= 9; p += 1) {
        const text = value.toPrecision(p);
        if (Math.fround(Number(text)) === value) return String(Number(text));
      }
    }
    return String(value);
  }

  // A number to `digits` significant digits; "—" for none (null: a value
  // the design does not have, such as a differentiator's dB).
  function fixed(value, digits) {
    return Number.isFinite(value) ? value.toPrecision(digits) : "—";
  }

  // The desired gain of band b at f, as the design path reads it.
  function desiredAt(filterSpec, design, b, f) {
    const band = filterSpec.bands[b];
    const parts = String(band.desired).split(",").map(Number);
    const type = filterSpec.type;
    if (parts.length === 2) {
      const lo = Number(band.lower), hi = Number(band.upper);
      const t = hi > lo ? (f - lo) / (hi - lo) : 0;
      return Math.abs(parts[0] + t * (parts[1] - parts[0]));
    }
    if (type === "differentiator") return Math.abs(parts[0] * f);
    return Math.abs(parts[0]);
  }

  // The deviation a band's mask allows: its allowed ripple when given,
  // else the design's own deviation in that band.
  function allowedDeviation(filterSpec, design, b) {
    const ripple = Number(filterSpec.bands[b].ripple);
    if (String(filterSpec.bands[b].ripple).trim() !== "" && ripple > 0) return ripple;
    const listed = design.band_deviations[b];
    return Number.isFinite(listed) ? Math.abs(listed) : design.measured_band_deviations[b];
  }

  function showDesign() {
    const { filterSpec, design } = current;
    const n = design.taps.length;
    const path = design.exact ? "exact path" : "extended path";
    const words = outcomeWords[design.outcome] || design.outcome;
    let outcome = words + " after " + design.iterations + " iterations (" + path + ", " + n + " taps).";
    if (filterSpec.lengthMode === "shortest") outcome = "Shortest length: " + n + " taps. " + outcome;
    if (design.message) outcome += " " + design.message;
    $("outcome").textContent = outcome;
    $("warnings").replaceChildren(...design.warnings.map((w) => {
      const item = document.createElement("li");
      item.className = "warning warning-" + w.kind;
      item.textContent = w.message;
      return item;
    }));

    const rows = filterSpec.bands.map((band, b) => {
      const row = document.createElement("tr");
      const cells = [String(b + 1), band.lower + " – " + band.upper,
        fixed(design.band_deviations[b], 7), fixed(design.band_deviations_db[b], 7),
        fixed(design.measured_band_deviations[b], 7),
        String(band.ripple).trim() === "" ? "—" : band.ripple];
      cells.forEach((text, i) => {
        const td = document.createElement(i === 0 ? "th" : "td");
        if (i === 0) td.scope = "row";
        td.textContent = text;
        if (i === 2) { td.className = "band-deviation"; td.dataset.value = String(design.band_deviations[b]); }
        if (i === 3) { td.className = "band-deviation-db"; td.dataset.value = String(design.band_deviations_db[b]); }
        if (i === 4) { td.className = "measured-deviation"; td.dataset.value = String(design.measured_band_deviations[b]); }
        row.appendChild(td);
      });
      return row;
    });
    $("deviation-rows").replaceChildren(...rows);
    const c = design.certificate;
    $("certificate").textContent = c && Number.isFinite(c.lower)
      ? "Optimality: no filter of " + n + " taps has a weighted error below " + fixed(c.lower, 6) +
        "; these taps reach " + fixed(c.upper, 6) + " (gap " + fixed(c.gap, 3) + ")."
      : "";

    // A table of a long filter's every tap would be too long to read: its
    // first taps, and the downloads for all of them.
    const shownTaps = design.taps.slice(0, 2000);
    const tapRows = shownTaps.map((tap, i) => {
      const row = document.createElement("tr");
      const index = document.createElement("td");
      index.textContent = String(i);
      const value = document.createElement("td");
      value.textContent = shortest(tap, design.exact);
      row.append(index, value);
      return row;
    });
    if (shownTaps.length < n) {
      const row = document.createElement("tr");
      const note = document.createElement("td");
      note.colSpan = 2;
      note.textContent = "… and " + (n - shownTaps.length) + " more: download the taps for all of them.";
      row.appendChild(note);
      tapRows.push(row);
    }
    $("tap-rows").replaceChildren(...tapRows);
    drawResponse();
    drawImpulse();
  }

  function drawResponse() {
    if (!current) return;
    const { filterSpec, design } = current;
    const fs = Number(filterSpec.fs);
    const linear = $("scale-linear").checked;
    const zoom = $("zoom").checked;
    const f = design.response.frequencies;
    const db = design.response.db;
    const y = linear ? db.map((v) => Math.pow(10, v / 20)) : db;
    const toScale = (gain) => (linear ? gain : (gain > 0 ? 20 * Math.log10(gain) : -1000));

    // Each band's allowed region: desired ± its deviation.
    const regions = filterSpec.bands.map((band, b) => {
      const lo = Number(band.lower), hi = Number(band.upper);
      const deviation = allowedDeviation(filterSpec, design, b);
      const top = [], bottom = [];
      for (let k = 0; k <= 48; k += 1) {
        const x = lo + ((hi - lo) * k) / 48;
        const d = desiredAt(filterSpec, design, b, x);
        top.push([x, toScale(d + deviation)]);
        bottom.push([x, toScale(d - deviation)]);
      }
      return { points: top.concat(bottom.reverse()), fill: "rgba(40, 170, 60, 0.3)" };
    });

    let xRange = [0, fs / 2];
    let yRange;
    const passbands = filterSpec.bands.map((band, b) => b).filter((b) => {
      const band = filterSpec.bands[b];
      return desiredAt(filterSpec, design, b, Number(band.lower)) > 0 || desiredAt(filterSpec, design, b, Number(band.upper)) > 0;
    });
    if (zoom && passbands.length > 0) {
      const lows = passbands.map((b) => Number(filterSpec.bands[b].lower));
      const highs = passbands.map((b) => Number(filterSpec.bands[b].upper));
      xRange = [Math.min(...lows), Math.max(...highs)];
      let top = -Infinity, bottom = Infinity;
      passbands.forEach((b) => {
        const dev = allowedDeviation(filterSpec, design, b);
        const band = filterSpec.bands[b];
        for (const x of [Number(band.lower), Number(band.upper)]) {
          const d = desiredAt(filterSpec, design, b, x);
          top = Math.max(top, toScale(d + 2 * dev));
          bottom = Math.min(bottom, toScale(Math.max(d - 2 * dev, d / 10)));
        }
      });
      yRange = [bottom, top];
      const span = xRange[1] - xRange[0];
      if (!(span > 0)) xRange = [xRange[0] - fs / 100, xRange[0] + fs / 100];
    } else if (linear) {
      yRange = [0, Math.max(1.1, Math.max(...y) * 1.05)];
    } else {
      const top = Math.ceil((Math.max(...db) + 5) / 10) * 10;
      const bottom = Math.max(Math.floor(Math.min(...db) / 10) * 10, top - 160);
      yRange = [bottom, top];
    }

    const markers = [];
    filterSpec.bands.forEach((band) => {
      markers.push({ x: Number(band.lower), color: "#8a5a00" });
      markers.push({ x: Number(band.upper), color: "#8a5a00" });
    });
    const canvas = $("response-plot");
    const drawn = Plot.draw(canvas, {
      x: xRange, y: yRange, xlabel: "Frequency (Hz)", ylabel: linear ? "Gain" : "Gain (dB)",
      regions, markers, lines: [{ x: f, y, color: "#1f5fbf", width: 1.6 }],
    });
    canvas.dataset.masks = String(drawn);
    canvas.dataset.edges = String(markers.length);
    canvas.setAttribute("aria-label", "Frequency response, " + (linear ? "linear" : "in dB") +
      (zoom ? ", zoomed on the passband" : "") + ", with each band's allowed region shaded");
    $("response-text").textContent = responseSummary();
  }

  // The plot in words: for each band, the range of the response in it
  // against what it may reach.
  function responseSummary() {
    const { filterSpec, design } = current;
    const f = design.response.frequencies, db = design.response.db;
    const parts = filterSpec.bands.map((band, b) => {
      const lo = Number(band.lower), hi = Number(band.upper);
      let min = Infinity, max = -Infinity;
      f.forEach((x, i) => { if (x >= lo && x <= hi) { min = Math.min(min, db[i]); max = Math.max(max, db[i]); } });
      const range = Number.isFinite(min) ? "the response lies between " + min.toFixed(2) + " and " + max.toFixed(2) + " dB"
        : "no point of the plot falls in it";
      return (b === 0 ? "Band " : "band ") + (b + 1) + " (" + lo + " to " + hi + " Hz, allowed deviation " +
        fixed(allowedDeviation(filterSpec, design, b), 4) + "): " + range;
    });
    return "Frequency response of the " + design.taps.length + "-tap filter from 0 to " + Number(filterSpec.fs) / 2 +
      " Hz. " + parts.join("; ") + ".";
  }

  function drawImpulse() {
    if (!current) return;
    const taps = current.design.taps;
    const largest = Math.max(...taps.map(Math.abs), 1e-12);
    const x = taps.map((t, i) => i);
    Plot.draw($("impulse-plot"), {
      x: [-1, taps.length], y: [-largest * 1.15, largest * 1.15], xlabel: "Tap n", ylabel: "h[n]",
      stems: { x, y: taps, color: "#7a3fb0" },
    });
    let peak = 0;
    taps.forEach((t, i) => { if (Math.abs(t) > Math.abs(taps[peak])) peak = i; });
    const n = taps.length;
    const symmetric = taps.every((t, i) => t === taps[n - 1 - i]);
    const antisymmetric = taps.every((t, i) => t === -taps[n - 1 - i]);
    $("impulse-text").textContent = "Impulse response: " + n + " taps, the largest " + shortest(taps[peak], current.design.exact) +
      " at tap " + peak + "; " + (symmetric ? "symmetric" : antisymmetric ? "antisymmetric" : "not exactly symmetric") +
      " about its middle.";
  }

  // ----- Downloads -----

  async function download(format) {
    const status = $("export-status");
    if (!current) { status.textContent = "Design a filter first."; return; }
    const body = { taps: current.design.taps, format, name: $("export-name").value.trim(), exact: current.design.exact };
    const bits = $("export-fixed").value.trim();
    if (bits !== "") body.fixed = Number(bits);
    let response, text;
    try {
      response = await fetch("/api/export", {
        method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
      });
      text = await response.text();
    } catch (error) {
      status.textContent = "No file: the server did not answer (" + error.message + ").";
      return;
    }
    if (response.status !== 200) {
      let message = text;
      try { message = JSON.parse(text).error; } catch (error) { /* the text as it came */ }
      status.textContent = "No file: " + message;
      return;
    }
    const disposition = response.headers.get("Content-Disposition") || "";
    const match = /filename="([^"]+)"/.exec(disposition);
    const name = match ? match[1] : "taps.txt";
    const url = URL.createObjectURL(new Blob([text], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    const report = response.headers.get("X-Fixed-Point-Report");
    status.textContent = "Saved " + name + " (" + current.design.taps.length + " taps)." + (report ? " " + report + "." : "");
  }

  // ----- Start -----

  async function start() {
    try {
      const response = await fetch("/api/version");
      server = await response.json();
      $("version").textContent = "Version " + server.version + ".";
    } catch (error) {
      server = { extended_path: true, minimum_length: true };
    }
    if (!server.extended_path) {
      $("path-extended").disabled = true;
      $("path-extended").parentElement.classList.add("unavailable");
    }
    if (!server.minimum_length) {
      $("length-shortest").disabled = true;
      $("length-shortest").parentElement.classList.add("unavailable");
    }
    const filterSpec = specFromAddress() || defaults;
    fillForm(filterSpec);
    if (!server.extended_path) { $("path-exact").checked = true; $("path-extended").checked = false; }
    if (!server.minimum_length) { $("length-fixed").checked = true; $("length-shortest").checked = false; }

    $("requirements").addEventListener("input", edited);
    $("requirements").addEventListener("change", (event) => {
      if (event.target.type === "radio" || event.target.tagName === "SELECT") edited();
    });
    $("requirements").addEventListener("keydown", (event) => {
      if (event.key === "Enter" && event.target.tagName === "INPUT") { event.preventDefault(); design(); }
    });
    $("design").addEventListener("click", design);
    $("add-band").addEventListener("click", () => {
      const bands = readBands();
      const last = bands[bands.length - 1];
      const top = Number($("fs").value) / 2;
      bands.push({ lower: last ? last.upper : "0", upper: String(top), desired: "0", weight: "1", ripple: "" });
      fillBands(bands);
      const rows = $("band-rows").rows;
      rows[rows.length - 1].querySelector(".band-lower").focus();
      edited();
    });
    for (const id of ["scale-db", "scale-linear", "zoom"]) $(id).addEventListener("change", drawResponse);
    document.querySelectorAll("#export-buttons button").forEach((button) => {
      button.addEventListener("click", () => download(button.dataset.format));
    });
    window.addEventListener("hashchange", () => {
      const again = specFromAddress();
      if (again) { fillForm(again); design(); }
    });
    setState("idle");
    design();
  }

  document.addEventListener("DOMContentLoaded", start);
})();
