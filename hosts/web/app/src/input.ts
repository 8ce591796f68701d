import type { Host } from '@bridge/jamless.mjs';

// The engine's mouse buttons are left, right, middle; the DOM's are left, middle, right.
const ENGINE_BUTTON = [0, 2, 1];

// The engine's key names: letters in capitals ("S"), otherwise the DOM's names ("Escape").
function keyName(event: KeyboardEvent): string {
  if (event.key === ' ') return 'Space';
  return event.key.length === 1 ? event.key.toUpperCase() : event.key;
}

// Hands pointer, touch, wheel and key events to the engine, positions in CSS pixels from the
// canvas's bottom left, y up. Fingers go to the touch calls only: the engine drives its pointer
// from the first finger itself. Events over widgets reach the engine too, as on a phone; the
// game asks the engine whether the pointer is over a widget.
export function forwardInput(canvas: HTMLCanvasElement, host: Host): void {
  const at = (event: PointerEvent | WheelEvent): [number, number] => {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, box.bottom - event.clientY];
  };
  const fingers = new Set<number>();

  addEventListener('pointerdown', (event) => {
    // Drags that leave the canvas keep reporting; taps on widgets keep their click.
    if (event.target === canvas) canvas.setPointerCapture(event.pointerId);
    if (event.pointerType === 'touch') {
      fingers.add(event.pointerId);
      host.touchBegan(event.pointerId, ...at(event));
    } else {
      host.pointerDown(ENGINE_BUTTON[event.button] ?? event.button, ...at(event));
    }
  });
  addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'touch') host.pointerMove(...at(event));
    else if (fingers.has(event.pointerId)) host.touchMoved(event.pointerId, ...at(event));
  });
  const lift = (event: PointerEvent) => {
    if (event.pointerType !== 'touch') {
      if (event.button >= 0) host.pointerUp(ENGINE_BUTTON[event.button] ?? event.button, ...at(event));
      return;
    }
    if (!fingers.delete(event.pointerId)) return;
    if (event.type === 'pointercancel') host.touchCanceled(event.pointerId, ...at(event));
    else host.touchEnded(event.pointerId, ...at(event));
  };
  addEventListener('pointerup', lift);
  addEventListener('pointercancel', lift);

  addEventListener('wheel', (event) => {
    // Away from the player is positive, about one per notch.
    const perNotch = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? 100 : event.deltaMode === WheelEvent.DOM_DELTA_LINE ? 3 : 1;
    host.scroll(-event.deltaX / perNotch, -event.deltaY / perNotch);
  });

  const held = new Set<string>();
  addEventListener('keydown', (event) => {
    if (event.repeat || event.target instanceof HTMLInputElement) return;
    held.add(keyName(event));
    host.pressKey(keyName(event));
  });
  addEventListener('keyup', (event) => {
    if (held.delete(keyName(event))) host.releaseKey(keyName(event));
  });
  // Keys let go while the page is away would otherwise stay down.
  addEventListener('blur', () => {
    for (const name of held) host.releaseKey(name);
    held.clear();
  });
}
