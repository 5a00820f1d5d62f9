"""The programs' renderings of real numbers, for comparing a design with
the files and console lines of a program run.

A value is first rounded half-up to 16 significant decimal digits, then to
the digits its field shows, at most 7 for a 32-bit value and 16 for a 64-bit
one; digits past that are written as zeros.
"""
from decimal import Decimal


def _digits(value):
    """(negative, digit string, p) with |value| ~ 0.d1d2... * 10**p."""
    if value == 0:
        return False, "0", 0
    sign, digit_tuple, exponent = Decimal(float(value)).as_tuple()
    digits = "".join(map(str, digit_tuple)).lstrip("0")
    p = len(digits) + exponent
    digits, p = _round(digits, p, 16)
    return bool(sign), digits, p


def _round(digits, p, n):
    """Half-up rounding of a digit string to n digits (n >= 0)."""
    if len(digits) <= n:
        return digits, p
    kept = digits[:n]
    if digits[n] >= "5":
        raised = str(int(kept or "0") + 1)
        if len(raised) > n:
            return "1", p + 1
        kept = raised.rjust(n, "0")
    return kept, p


def _fit(text, width):
    return text.rjust(width) if len(text) <= width else "*" * width


def _cap(bits):
    return 7 if bits == 32 else 16


def e_field(value, width, d, bits):
    """Ew.d of a 32-bit or 64-bit value."""
    negative, digits, p = _digits(value)
    if digits != "0":
        digits, p = _round(digits, p, min(d, _cap(bits)))
    else:
        p = 0
    exponent = ("+" if p >= 0 else "-") + (f"{abs(p):02d}" if abs(p) <= 99 else f"{abs(p):03d}")
    letter = "E" if abs(p) <= 99 else ""
    text = ("-" if negative else "") + "." + digits.ljust(d, "0") + letter + exponent
    return _fit(text, width)


def f_field(value, width, d, bits):
    """Fw.d of a 32-bit or 64-bit value."""
    negative, digits, p = _digits(value)
    k = p if digits != "0" else 0
    if k < -d:
        return _fit("." + "0" * d, width)
    if digits != "0":
        digits, rounded_p = _round(digits, p, min(d + k, _cap(bits)))
        k += rounded_p - p
    text = "-" if negative else ""
    if k >= 0:
        shown = digits.ljust(k + d, "0")
        text += (shown[:k] or ("0" if d == 0 else "")) + "." + shown[k:k + d]
    else:
        text += "." + "0" * (-k) + digits.ljust(d + k, "0")[:d + k]
    return _fit(text, width)


def list_directed(value, bits):
    """The list-directed rendering of a real, without its field padding."""
    after = 6 if bits == 32 else 15
    exponent_digits = 2 if bits == 32 else 3
    negative, digits, p = _digits(value)
    sign = "-" if negative else ""
    if digits == "0":
        return "0." + "0" * after + "E+" + "0" * exponent_digits
    if 0 < p < 8:
        rounded, new_p = _round(digits, p, min(p + after, _cap(bits)))
        if 0 < new_p < 8:
            shown = rounded.ljust(new_p + after, "0")
            return sign + shown[:new_p] + "." + shown[new_p:]
        digits, p = rounded, new_p
    rounded, p = _round(digits, p, min(1 + after, _cap(bits)))
    shown = rounded.ljust(1 + after, "0")
    power = p - 1
    return (sign + shown[0] + "." + shown[1:] + "E" + ("+" if power >= 0 else "-")
            + str(abs(power)).rjust(exponent_digits, "0"))
