import * as THREE from 'three';

const FLOATS_PER_SLOT = 16;
const FIRST_CAPACITY = 16;

// One drawable's place in a batch: the batch moves it when another instance leaves.
export interface Instance {
  slot: number;
  visible: boolean;
  index: number;
}

// Every drawable of one shape and material as one instanced mesh, so that a level's hundred road pieces and
// seventy cars cost a draw call per shape, not one each. Instances are packed: the last one fills a hole.
export class Batch {
  private mesh: THREE.InstancedMesh;
  private readonly instances: Instance[] = [];

  constructor(
    private readonly scene: THREE.Scene,
    private readonly geometry: THREE.BufferGeometry,
    private readonly material: THREE.Material,
    private readonly painted: boolean,
  ) {
    this.mesh = this.make(FIRST_CAPACITY);
    scene.add(this.mesh);
  }

  add(slot: number, visible: boolean): Instance {
    if (this.instances.length === this.mesh.instanceMatrix.count) this.grow();
    const instance = { slot, visible, index: this.instances.length };
    this.instances.push(instance);
    this.mesh.count = this.instances.length;
    return instance;
  }

  remove(instance: Instance): void {
    const last = this.instances.pop()!;
    if (last !== instance) {
      last.index = instance.index;
      this.instances[last.index] = last;
      if (this.mesh.instanceColor) {
        const colours = this.mesh.instanceColor.array as Float32Array;
        colours.copyWithin(last.index * 3, this.instances.length * 3, this.instances.length * 3 + 3);
        this.mesh.instanceColor.needsUpdate = true;
      }
    }
    this.mesh.count = this.instances.length;
  }

  paint(instance: Instance, colour: THREE.Color): void {
    if (!this.mesh.instanceColor) return;
    this.mesh.setColorAt(instance.index, colour);
    this.mesh.instanceColor.needsUpdate = true;
  }

  // Copies each instance's placement from the engine's float buffer; a hidden one shrinks to nothing.
  place(floats: Float32Array): void {
    const matrices = this.mesh.instanceMatrix.array as Float32Array;
    for (const { slot, visible, index } of this.instances) {
      if (visible) matrices.set(floats.subarray(slot * FLOATS_PER_SLOT, (slot + 1) * FLOATS_PER_SLOT), index * 16);
      else matrices.fill(0, index * 16, index * 16 + 16);
    }
    this.mesh.instanceMatrix.needsUpdate = true;
  }

  private make(capacity: number): THREE.InstancedMesh {
    const mesh = new THREE.InstancedMesh(this.geometry, this.material, capacity);
    mesh.count = 0;
    // Instances spread over the whole level: the bounds of the first would cull the rest.
    mesh.frustumCulled = false;
    mesh.matrixAutoUpdate = false;
    mesh.castShadow = mesh.receiveShadow = this.material instanceof THREE.MeshStandardMaterial && !this.material.transparent;
    if (this.painted) mesh.instanceColor = new THREE.InstancedBufferAttribute(new Float32Array(capacity * 3), 3);
    return mesh;
  }

  private grow(): void {
    const old = this.mesh;
    this.mesh = this.make(old.instanceMatrix.count * 2);
    (this.mesh.instanceMatrix.array as Float32Array).set(old.instanceMatrix.array);
    if (old.instanceColor) (this.mesh.instanceColor!.array as Float32Array).set(old.instanceColor.array);
    this.mesh.count = old.count;
    this.scene.remove(old);
    old.dispose();
    this.scene.add(this.mesh);
  }
}
