// poll.mjs -- waiting on a page, the same for every engine's client
// (browser.mjs, bidi.mjs, webdriver.mjs).

// Polls evaluate(expression) every 50 ms until it is truthy and returns that
// value; fails after `seconds`. An expression that throws counts as false (a
// page between two documents). more() adds to the failure's message what the
// client knows besides (the page's console).
export async function pollUntil(evaluate, expression, seconds, more = () => '') {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    let value, error = '';
    try {
      value = await evaluate(expression);
    } catch (e) {
      error = e.message;
    }
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${expression}${error ? ` (${error})` : ''}${more()}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
