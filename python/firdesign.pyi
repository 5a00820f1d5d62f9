# Type stub of the extension module firdesign: a partial stub, every name of
# the module typed as Any until each call has its own signature here.
from typing import Any

__version__: str

def __getattr__(name: str) -> Any: ...
