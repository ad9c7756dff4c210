import kalder
import kalder._kalder as native


def test_version():
    assert native.__version__ == "0.2.0"
    assert kalder.__version__ == "0.2.0"
