import type { Look, Rgba, SlotChange } from '@bridge/jamless.mjs';

const FLOATS_PER_SLOT = 16;
const FONT_SIZE = 4; // floats of a widget slot after its rectangle (see scene_reader.h)
const ORDER = 5;

export interface WidgetActions {
  click(slot: number): void;
  slide(slot: number, value: number): void;
  edit(slot: number, text: string, finished: boolean): void;
}

function css([r, g, b, a]: Rgba): string {
  // The engine's colours are linear; CSS wants sRGB.
  const encode = (c: number) => Math.round(255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055));
  return `rgb(${encode(r)} ${encode(g)} ${encode(b)} / ${a})`;
}

// Text alignment as flex placement: [justify-content, align-items].
const ALIGN: Record<string, [string, string]> = {
  'top-left': ['flex-start', 'flex-start'], top: ['center', 'flex-start'], 'top-right': ['flex-end', 'flex-start'],
  left: ['flex-start', 'center'], center: ['center', 'center'], right: ['flex-end', 'center'],
  'bottom-left': ['flex-start', 'flex-end'], bottom: ['center', 'flex-end'], 'bottom-right': ['flex-end', 'flex-end'],
};

// The engine's widgets as HTML over the canvas, so text stays sharp at any pixel ratio. Texts and
// images draw; buttons, sliders and text fields are see-through controls over them that take the
// player's actions. Rectangles come from the float buffer, in CSS pixels from the top left.
export class WidgetLayer {
  private readonly elements = new Map<number, HTMLElement>();

  constructor(private readonly root: HTMLElement, private readonly actions: WidgetActions) {}

  apply(change: SlotChange): void {
    if (change.type === 'destroyed') {
      this.elements.get(change.slot)?.remove();
      this.elements.delete(change.slot);
      return;
    }
    if (!['text', 'image', 'button', 'slider', 'textinput'].includes(change.kind)) return;
    let element = this.elements.get(change.slot);
    if (!element || element.dataset.kind !== change.kind) {
      element?.remove();
      element = this.create(change.kind, change.slot);
      this.root.append(element);
      this.elements.set(change.slot, element);
    }
    this.show(element, change);
  }

  place(floats: Float32Array): void {
    for (const [slot, element] of this.elements) {
      const at = slot * FLOATS_PER_SLOT;
      const style = element.style;
      style.transform = `translate(${floats[at]}px, ${floats[at + 1]}px)`;
      style.width = `${floats[at + 2]}px`;
      style.height = `${floats[at + 3]}px`;
      style.zIndex = String(floats[at + ORDER]);
      if (element.dataset.kind === 'text') style.fontSize = `${floats[at + FONT_SIZE]}px`;
    }
  }

  private show(element: HTMLElement, look: Look): void {
    element.style.display = look.visible ? '' : 'none';
    switch (look.kind) {
      case 'text': {
        element.textContent = look.text;
        element.style.color = css(look.colour);
        [element.style.justifyContent, element.style.alignItems] = ALIGN[look.alignment] ?? ALIGN.center;
        element.style.textAlign = look.alignment.endsWith('left') ? 'left' : look.alignment.endsWith('right') ? 'right' : 'center';
        break;
      }
      case 'image':
        element.style.background = css(look.colour);
        element.style.clipPath = look.fill < 1 ? `inset(0 ${(1 - look.fill) * 100}% 0 0)` : '';
        element.dataset.sprite = look.name;
        break;
      case 'button':
        (element as HTMLButtonElement).disabled = !look.interactable;
        element.dataset.button = look.name;
        element.setAttribute('aria-label', look.text);
        break;
      case 'slider': {
        const input = element as HTMLInputElement;
        input.min = String(look.minValue);
        input.max = String(look.maxValue);
        input.step = look.wholeNumbers ? '1' : 'any';
        input.value = String(look.value);
        input.disabled = !look.interactable;
        break;
      }
      case 'textinput': {
        const input = element as HTMLInputElement;
        if (document.activeElement !== input) input.value = look.text;
        input.disabled = !look.interactable;
        break;
      }
    }
  }

  private create(kind: string, slot: number): HTMLElement {
    const element = kind === 'button' ? document.createElement('button')
      : kind === 'slider' || kind === 'textinput' ? document.createElement('input')
      : document.createElement('div');
    element.className = `widget ${kind}`;
    element.dataset.kind = kind;
    element.dataset.slot = String(slot);
    if (kind === 'button') element.addEventListener('click', () => this.actions.click(slot));
    if (element instanceof HTMLInputElement) {
      if (kind === 'slider') {
        element.type = 'range';
        element.addEventListener('input', () => this.actions.slide(slot, Number(element.value)));
      } else {
        element.type = 'text';
        element.addEventListener('input', () => this.actions.edit(slot, element.value, false));
        element.addEventListener('change', () => this.actions.edit(slot, element.value, true));
      }
    }
    return element;
  }
}
