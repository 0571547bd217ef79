// The package's types for import: those of index.d.cts, where they are
// declared once.
export * from './index.cjs';
import { load } from './index.cjs';
export default load;
