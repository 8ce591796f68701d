import type { Change } from '@bridge/jamless.mjs';

const FLOATS_PER_SLOT = 16;

// The engine's widgets as HTML over the canvas, so text stays sharp at any pixel ratio.
// Rectangles come from the float buffer, in CSS pixels from the top left.
export class WidgetLayer {
  private readonly elements = new Map<number, HTMLElement>();

  constructor(private readonly root: HTMLElement, private readonly click: (slot: number) => void) {}

  apply(change: Change): void {
    if (change.type === 'destroyed') {
      this.elements.get(change.slot)?.remove();
      this.elements.delete(change.slot);
      return;
    }
    if (change.kind === 'mesh') return;
    let element = this.elements.get(change.slot);
    if (!element) {
      element = this.create(change.kind, change.slot);
      this.root.append(element);
      this.elements.set(change.slot, element);
    }
    element.textContent = change.text;
    element.hidden = !change.visible;
    element.style.display = change.visible ? '' : 'none';
  }

  place(floats: Float32Array): void {
    for (const [slot, element] of this.elements) {
      const at = slot * FLOATS_PER_SLOT;
      element.style.transform = `translate(${floats[at]}px, ${floats[at + 1]}px)`;
      element.style.width = `${floats[at + 2]}px`;
      element.style.height = `${floats[at + 3]}px`;
    }
  }

  private create(kind: string, slot: number): HTMLElement {
    if (kind !== 'button') {
      const element = document.createElement('div');
      element.className = `widget ${kind}`;
      return element;
    }
    const button = document.createElement('button');
    button.className = 'widget button';
    button.dataset.slot = String(slot);
    // A tap on a widget is the widget's, not the scene's.
    button.addEventListener('pointerdown', (event) => event.stopPropagation());
    button.addEventListener('click', () => this.click(slot));
    return button;
  }
}
