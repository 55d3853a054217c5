// fnv.mjs -- FNV-1a 64 (core/fnv.h) in JavaScript for the page test, which
// runs it inside the page on the canvas's bytes; 16 hex digits. Numbers stay
// below 2^53: the 64-bit product is made from two 32-bit halves, the prime
// being 2^40 + 0x1B3. Self-contained, so that its source can be sent to the
// page as it is.
export function fnv1a64Hex(bytes) {
  let lo = 0x84222325, hi = 0xCBF29CE4;
  for (let i = 0; i < bytes.length; ++i) {
    lo = (lo ^ bytes[i]) >>> 0;
    const low = lo * 0x1B3;
    hi = (Math.imul(hi, 0x1B3) + Math.floor(low / 4294967296) + (lo << 8)) >>> 0;
    lo = low >>> 0;
  }
  return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
}
